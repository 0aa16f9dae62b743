#pragma once
// The array wrapper through which lists are kept as text: a list is written as the compact
// object {"array":[...]} (elements are integers, texts or records written field by field) and
// a bare JSON array is read back by wrapping it in that object and reading it exactly.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "models/json_record.h"

namespace quillora::JsonHelper {

// The wrapper object that carries a list.
template <class T>
struct Wrapper {
  std::vector<T> array;
};

}  // namespace quillora::JsonHelper

namespace quillora::Models {
template <class T>
struct RecordFields<JsonHelper::Wrapper<T>> {
  static constexpr auto fields = std::tuple{MakeField("array", &JsonHelper::Wrapper<T>::array)};
};
}  // namespace quillora::Models

namespace quillora::JsonHelper {

// Writes the log line of a wrapped text that did not read.
void LogParseError(std::string_view message, std::string_view wrapped);

// The wrapper form of `list`: {"array":[...]}, compact.
template <class T>
std::string ToJson(const std::vector<T>& list) {
  Models::Json wrapper = Models::Json::object();
  wrapper["array"] = Models::ToJsonValue(list);
  return Models::DumpCompact(wrapper);
}

// Reads a bare JSON array as a list. A text that does not read gives the log line
// "Parse error : <message>! \nJson String : <wrapped text>" and an empty list.
template <class T>
std::vector<T> GetJsonArray(std::string_view json) {
  std::string wrapped = "{ \"array\": ";
  wrapped.append(json).append("}");
  Models::ReadResult<Wrapper<T>> read =
      Models::ReadJson<Wrapper<T>>(wrapped, Models::ReadMode::Exact);
  if (read.value) return std::move(read.value->array);
  if (!read.error.empty()) LogParseError(read.error, wrapped);
  return {};
}

// Turns the wrapper form back into the bare array: removes every `{"array":` and then one
// final "}".
std::string RemoveArrayText(std::string_view jsonStr);

}  // namespace quillora::JsonHelper
