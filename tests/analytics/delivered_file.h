#pragma once
// Reads a delivered-events file the way a consumer of it would: every line that parses as a
// JSON object with an "id" is one delivered event; anything else (a line torn by a crash) is
// not an event. Independent of the transport's own reading, so the two check each other.

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace quillora::testing {

// How many times each event id occurs in `fileText`.
inline std::map<std::string, int> DeliveredIdCounts(const std::string& fileText) {
  std::map<std::string, int> counts;
  size_t start = 0;
  while (start < fileText.size()) {
    size_t end = fileText.find('\n', start);
    if (end == std::string::npos) end = fileText.size();
    const auto line = nlohmann::json::parse(fileText.substr(start, end - start), nullptr, false);
    if (line.is_object() && line.contains("id") && line["id"].is_string())
      ++counts[line["id"].get<std::string>()];
    start = end + 1;
  }
  return counts;
}

}  // namespace quillora::testing
