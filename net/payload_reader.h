#pragma once
// How the request layer reads a JSON body into the caller's record type T. A reader fills `out`
// (or leaves it empty for a JSON null) and answers false with the parser's message on failure.
//
// DefaultReader<T>() picks, in this order: the app's records (models/json_record.h), read
// exactly; a JSON document type itself; a type with a from_json(const nlohmann::json&, T&)
// found next to it. Other types have no default reader; pass one to the operation.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "models/json_record.h"
#include "platform/json_depth.h"

namespace quillora::HttpUtility {

template <class T>
using PayloadReader =
    std::function<bool(std::string_view text, std::optional<T>& out, std::string& error)>;

template <class T>
concept FromJsonHook = requires(const nlohmann::json& json, T& value) {
  from_json(json, value);
};

template <class T>
concept JsonDocument =
    std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>;

// A record read with one of the two reading modes.
template <Models::JsonRecord T>
PayloadReader<T> RecordReader(Models::ReadMode mode) {
  return [mode](std::string_view text, std::optional<T>& out, std::string& error) {
    Models::ReadResult<T> read = Models::ReadJson<T>(text, mode);
    if (read.value) {
      out = std::move(read.value);
      return true;
    }
    error = read.error;
    return read.error.empty();  // a JSON null reads as no record
  };
}

template <class T>
PayloadReader<T> DefaultReader() {
  if constexpr (Models::JsonRecord<T>) {
    return RecordReader<T>(Models::ReadMode::Exact);
  } else if constexpr (JsonDocument<T> || FromJsonHook<T>) {
    return [](std::string_view text, std::optional<T>& out, std::string& error) {
      if (!JsonNestingWithin(text)) {
        error = JsonTooDeepMessage();
        return false;
      }
      try {
        if constexpr (JsonDocument<T>) {
          out = T::parse(text);
        } else {
          nlohmann::json json = nlohmann::json::parse(text);
          if (json.is_null()) return true;
          T value{};
          from_json(json, value);
          out = std::move(value);
        }
        return true;
      } catch (const std::exception& e) {
        error = e.what();
        return false;
      }
    };
  } else {
    return {};
  }
}

}  // namespace quillora::HttpUtility
