/*
 * Turns fault rule text into Fault values and back, matches request paths against patterns, and
 * keeps the live rule list. ParseFault splits the text, and ApplyAction writes one action after
 * another into the same Fault, so a clash between two actions shows up there. FaultTable hands out
 * the first matching rule as a copy and counts the stored one down. One mutex guards the list for
 * the length of each table call.
 */
#include "tools/content-server/fault_rules.h"

#include <charconv>
#include <limits>

namespace quillora::content_server {
namespace {

constexpr long long kMaxDelayMs = 10 * 60 * 1000;
constexpr long long kMaxGarbageBytes = 16 * 1024 * 1024;
constexpr std::size_t kDefaultGarbageBytes = 64;

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// The whole text must be the number: "12x", "+5" and " 5" fail, as does a value too large for long
// long. Both bounds are included.
std::optional<long long> Number(std::string_view text, long long low, long long high) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool ApplyAction(std::string_view action, Fault& fault, std::string* error) {
  std::size_t colon = action.find(':');
  std::string_view name = action.substr(0, colon);
  bool hasValue = colon != std::string_view::npos;
  std::string_view value = hasValue ? action.substr(colon + 1) : std::string_view();
  // Keeps a missing value apart from a bad one: "delay" is told it needs a value, while "delay:"
  // has an empty one and gets the range message.
  auto needValue = [&](long long low, long long high) -> std::optional<long long> {
    if (!hasValue) {
      Fail(error, "'" + std::string(name) + "' needs a value");
      return std::nullopt;
    }
    auto number = Number(value, low, high);
    if (!number) {
      Fail(error, "'" + std::string(action) + "': value must be a whole number from " +
                      std::to_string(low) + " to " + std::to_string(high));
    }
    return number;
  };
  // Refuses a second kind even when it is the same one, so "drop,drop" fails. delay and count do
  // not pass through here; given twice, the later value wins.
  auto setKind = [&](FaultKind kind) {
    if (fault.kind != FaultKind::None) {
      return Fail(error, "only one of status, truncate, garbage and drop per rule");
    }
    fault.kind = kind;
    return true;
  };

  if (name == "status") {
    auto code = needValue(200, 599);
    if (!code || !setKind(FaultKind::Status)) return false;
    fault.status = static_cast<int>(*code);
  } else if (name == "delay") {
    auto ms = needValue(0, kMaxDelayMs);
    if (!ms) return false;
    fault.delayMs = static_cast<int>(*ms);
  } else if (name == "truncate") {
    auto bytes = needValue(0, std::numeric_limits<int>::max());
    if (!bytes || !setKind(FaultKind::Truncate)) return false;
    fault.bytes = static_cast<std::size_t>(*bytes);
  } else if (name == "garbage") {
    std::size_t bytes = kDefaultGarbageBytes;
    if (hasValue) {
      auto n = needValue(1, kMaxGarbageBytes);
      if (!n) return false;
      bytes = static_cast<std::size_t>(*n);
    }
    if (!setKind(FaultKind::Garbage)) return false;
    fault.bytes = bytes;
  } else if (name == "drop") {
    if (hasValue) return Fail(error, "'drop' takes no value");
    if (!setKind(FaultKind::Drop)) return false;
  } else if (name == "count") {
    auto n = needValue(1, std::numeric_limits<int>::max());
    if (!n) return false;
    fault.remaining = static_cast<int>(*n);
  } else {
    return Fail(error, "unknown fault action '" + std::string(name) + "'");
  }
  return true;
}

}  // namespace

std::optional<Fault> ParseFault(std::string_view text, std::string* error) {
  // The last "=" divides the text, so a pattern may hold one itself: "a=b=drop" gives the pattern
  // "a=b".
  std::size_t equals = text.rfind('=');
  if (equals == std::string_view::npos) {
    Fail(error, "a fault reads PATTERN=ACTION[,ACTION...]");
    return std::nullopt;
  }
  Fault fault;
  std::string_view pattern = text.substr(0, equals);
  while (!pattern.empty() && pattern.front() == '/') pattern.remove_prefix(1);
  if (pattern.empty()) {
    Fail(error, "the fault pattern is empty");
    return std::nullopt;
  }
  fault.pattern = std::string(pattern);

  std::string_view actions = text.substr(equals + 1);
  if (actions.empty()) {
    Fail(error, "the fault names no action");
    return std::nullopt;
  }
  // An empty piece counts as an unknown action, so "drop," and "drop,,count:2" both fail.
  while (true) {
    std::size_t comma = actions.find(',');
    if (!ApplyAction(actions.substr(0, comma), fault, error)) return std::nullopt;
    if (comma == std::string_view::npos) break;
    actions.remove_prefix(comma + 1);
  }
  // A count has no effect by itself, so "count:3" alone is refused here, and so is "delay:0".
  if (fault.kind == FaultKind::None && fault.delayMs == 0) {
    Fail(error, "the fault does nothing: give status, delay, truncate, garbage or drop");
    return std::nullopt;
  }
  return fault;
}

std::string DescribeFault(const Fault& fault) {
  std::string text = fault.pattern + "=";
  std::string actions;
  auto add = [&](const std::string& action) {
    if (!actions.empty()) actions += ",";
    actions += action;
  };
  if (fault.delayMs > 0) add("delay:" + std::to_string(fault.delayMs));
  switch (fault.kind) {
    case FaultKind::Status:
      add("status:" + std::to_string(fault.status));
      break;
    case FaultKind::Truncate:
      add("truncate:" + std::to_string(fault.bytes));
      break;
    case FaultKind::Garbage:
      add("garbage:" + std::to_string(fault.bytes));
      break;
    case FaultKind::Drop:
      add("drop");
      break;
    case FaultKind::None:
      break;
  }
  if (fault.delayMs == 0 && fault.kind == FaultKind::None) add("delay:0");
  if (fault.remaining >= 0) add("count:" + std::to_string(fault.remaining));
  return text + actions;
}

bool PathMatches(std::string_view pattern, std::string_view path) {
  // Greedy glob with one backtrack point: the last "*" seen.
  std::size_t p = 0, s = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (s < path.size()) {
    // "*" first: a path may hold a "*" itself, which must not use up the pattern's wildcard.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = s;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == path[s])) {
      ++p;
      ++s;
    } else if (star != std::string_view::npos) {
      // Lets the last "*" take one more character and tries again behind it. For "a*c" on "abcc"
      // the "*" first takes nothing, then "b"; "c" matches the third character, but one is left
      // over, so the "*" takes "bc" and "c" matches the last.
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A replaced rule keeps its place in the order that Take searches, and the new one brings its own
// count.
void FaultTable::Set(Fault fault) {
  std::lock_guard lock(_mutex);
  for (auto& rule : _rules) {
    if (rule.pattern == fault.pattern) {
      rule = std::move(fault);
      return;
    }
  }
  _rules.push_back(std::move(fault));
}

bool FaultTable::Remove(std::string_view pattern) {
  std::lock_guard lock(_mutex);
  for (auto it = _rules.begin(); it != _rules.end(); ++it) {
    if (it->pattern == pattern) {
      _rules.erase(it);
      return true;
    }
  }
  return false;
}

void FaultTable::Clear() {
  std::lock_guard lock(_mutex);
  _rules.clear();
}

std::optional<Fault> FaultTable::Take(std::string_view path) {
  // Matching and counting down share one lock, so two requests cannot both take the last use of a
  // rule.
  std::lock_guard lock(_mutex);
  for (auto it = _rules.begin(); it != _rules.end(); ++it) {
    if (!PathMatches(it->pattern, path)) continue;
    Fault taken = *it;
    // Rules at -1 skip the countdown. From 1 the count falls to 0 and the rule goes; the iterator
    // is not used after that, and the returned copy still says 1.
    if (it->remaining > 0 && --it->remaining == 0) _rules.erase(it);
    return taken;
  }
  return std::nullopt;
}

std::vector<std::string> FaultTable::Describe() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> out;
  for (const auto& rule : _rules) out.push_back(DescribeFault(rule));
  return out;
}

}  // namespace quillora::content_server
