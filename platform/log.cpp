/*
 * Appends entries to an in-memory list and can copy them to stderr. The prefixed overload and Warn
 * both end in the one-argument Write, so the cap on kept lines holds for them too.
 */
#include "platform/log.h"

#include <cstdio>

namespace quillora {

// At 20000 kept lines the oldest 10000 go before the new one is added, leaving 10001, and Has and
// Contains no longer find the dropped ones.
void Log::Write(std::string_view line) {
  // Dropping the older half at once keeps the cost per line constant.
  if (_lines.size() >= kMaxLines)
    _lines.erase(_lines.begin(), _lines.begin() + static_cast<std::ptrdiff_t>(kMaxLines / 2));
  _lines.emplace_back(line);
  if (_echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::Warn(std::string_view line) {
  const bool echo = _echo;
  _echo = false;
  Write(line);
  _echo = echo;
  std::fprintf(stderr, "quillora: %.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::Write(std::string_view prefix, std::string_view line) {
  std::string entry;
  entry.reserve(prefix.size() + line.size() + 3);
  entry.append("[").append(prefix).append("] ").append(line);
  Write(entry);
}

bool Log::Has(std::string_view line) const {
  for (const auto& l : _lines)
    if (l == line) return true;
  return false;
}

bool Log::Contains(std::string_view fragment) const {
  for (const auto& l : _lines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace quillora
