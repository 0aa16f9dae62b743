/*
 * Supports the array wrapper with the two parts that do not depend on the element type: the log
 * line for a failed read and the unwrapping.
 */
#include "storage/json_helper.h"

#include "platform/context.h"

namespace quillora::JsonHelper {

void LogParseError(std::string_view message, std::string_view wrapped) {
  std::string line = "Parse error : ";
  line.append(message).append("! \nJson String : ").append(wrapped);
  Context::Current().Logger().Write(line);
}

std::string RemoveArrayText(std::string_view jsonStr) {
  static constexpr std::string_view kOpening = "{\"array\":";
  std::string text;
  text.reserve(jsonStr.size());
  size_t from = 0;
  // Works on plain text without parsing, so only the spelling without spaces matches:
  // {"array":["Ann","Bo"]} loses its opening here and its last brace below, leaving ["Ann","Bo"].
  for (size_t at = jsonStr.find(kOpening); at != std::string_view::npos;
       at = jsonStr.find(kOpening, from)) {
    text.append(jsonStr.substr(from, at - from));
    from = at + kOpening.size();
  }
  text.append(jsonStr.substr(from));
  if (!text.empty() && text.back() == '}') text.pop_back();
  return text;
}

}  // namespace quillora::JsonHelper
