#pragma once
// The JSON forms of the app's records. Each record lists its fields once (key and member, in
// declaration order) in a RecordFields specialisation; that one list drives both reading modes
// and the writer:
//   Exact     keys must equal the field names, letter case included.
//   Tolerant  a key matches a field regardless of letter case; lists the record's constructor
//             already filled receive the JSON's elements after their default elements.
// In both modes absent keys leave the field at its constructed value and other keys are
// ignored. Writing is compact, field by field in declaration order. Nothing here throws: a text
// that does not read gives an error message and no value.
//
// Value kinds: int (32-bit), int64_t, bool, float, double, std::string, enumerations (as their
// integer value), std::optional<T> (JSON null <-> no value), std::vector<T> and records.
// A JSON null leaves an int, bool, list or record as constructed, empties a text and clears an
// optional. Null entries of a list are dropped (a list of optionals keeps them).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillora::Models {

// Keeps keys in insertion order, so written records follow their declaration order.
using Json = nlohmann::ordered_json;

enum class ReadMode { Exact, Tolerant };

// One field of a record: its JSON key and the member it fills.
template <class Owner, class Member>
struct Field {
  std::string_view key;
  Member Owner::*member;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> MakeField(std::string_view key, Member Owner::*member) {
  return {key, member};
}

// Specialise per record:
//   template <> struct RecordFields<Challenge> {
//     static constexpr auto fields = std::tuple{MakeField("id", &Challenge::id), ...};
//   };
template <class T>
struct RecordFields;

template <class T>
concept JsonRecord = requires {
  RecordFields<T>::fields;
};

// The outcome of reading a text: a value, or the reader's message. A text that is JSON null
// gives neither (no value, empty error).
template <class T>
struct ReadResult {
  std::optional<T> value;
  std::string error;
  bool Ok() const { return value.has_value(); }
};

// Parses text into a JSON document; nullopt and the parser's message on a syntax error.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
// Compact text of a document. Invalid UTF-8 in a text is replaced rather than failing.
std::string DumpCompact(const Json& json);

namespace detail {

// Where the reader is (for its message) and what went wrong.
class ReadContext {
 public:
  explicit ReadContext(ReadMode mode) : _mode(mode) {}
  ReadMode Mode() const { return _mode; }
  bool Fail(std::string_view what, const Json& value);
  const std::string& Error() const { return _error; }
  size_t Enter(std::string_view key);
  size_t Enter(size_t index);
  void Leave(size_t mark) { _path.resize(mark); }

 private:
  ReadMode _mode;
  std::string _path;
  std::string _error;
};

// The member of `object` that `key` names under `mode`; exact spelling wins over other cases.
const Json* FindKey(const Json& object, std::string_view key, ReadMode mode);

bool ReadValue(const Json& json, int& out, ReadContext& ctx);
bool ReadValue(const Json& json, int64_t& out, ReadContext& ctx);
bool ReadValue(const Json& json, bool& out, ReadContext& ctx);
bool ReadValue(const Json& json, float& out, ReadContext& ctx);
bool ReadValue(const Json& json, double& out, ReadContext& ctx);
bool ReadValue(const Json& json, std::string& out, ReadContext& ctx);
template <class E>
requires std::is_enum_v<E>
bool ReadValue(const Json& json, E& out, ReadContext& ctx);
template <class T>
bool ReadValue(const Json& json, std::optional<T>& out, ReadContext& ctx);
template <class T>
bool ReadValue(const Json& json, std::vector<T>& out, ReadContext& ctx);
template <JsonRecord T>
bool ReadValue(const Json& json, T& out, ReadContext& ctx);

Json WriteValue(int value);
Json WriteValue(int64_t value);
Json WriteValue(bool value);
Json WriteValue(float value);
Json WriteValue(double value);
Json WriteValue(const std::string& value);
template <class E>
requires std::is_enum_v<E> Json WriteValue(E value);
template <class T>
Json WriteValue(const std::optional<T>& value);
template <class T>
Json WriteValue(const std::vector<T>& value);
template <JsonRecord T>
Json WriteValue(const T& value);

template <class E>
requires std::is_enum_v<E>
bool ReadValue(const Json& json, E& out, ReadContext& ctx) {
  if (json.is_null()) return true;
  int raw = static_cast<int>(out);
  if (!ReadValue(json, raw, ctx)) return false;
  out = static_cast<E>(raw);
  return true;
}

template <class T>
bool ReadValue(const Json& json, std::optional<T>& out, ReadContext& ctx) {
  if (json.is_null()) {
    out.reset();
    return true;
  }
  T value = out ? std::move(*out) : T{};
  if (!ReadValue(json, value, ctx)) return false;
  out = std::move(value);
  return true;
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
bool ReadValue(const Json& json, std::vector<T>& out, ReadContext& ctx) {
  if (json.is_null()) return true;
  if (!json.is_array()) return ctx.Fail("expected an array", json);
  // Tolerant reading fills the constructed record, so default elements stay in front.
  if (ctx.Mode() == ReadMode::Exact) out.clear();
  out.reserve(out.size() + json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    const Json& element = json[i];
    if (element.is_null() && !IsOptional<T>::value) continue;
    T item{};
    const size_t mark = ctx.Enter(i);
    if (!ReadValue(element, item, ctx)) return false;
    ctx.Leave(mark);
    out.push_back(std::move(item));
  }
  return true;
}

template <class T, class M>
bool ReadField(const Json& object, T& out, const Field<T, M>& field, ReadContext& ctx) {
  const Json* value = FindKey(object, field.key, ctx.Mode());
  if (!value) return true;
  const size_t mark = ctx.Enter(field.key);
  if (!ReadValue(*value, out.*(field.member), ctx)) return false;
  ctx.Leave(mark);
  return true;
}

template <JsonRecord T>
bool ReadValue(const Json& json, T& out, ReadContext& ctx) {
  if (json.is_null()) return true;
  if (!json.is_object()) return ctx.Fail("expected an object", json);
  return std::apply([&](const auto&... field) { return (ReadField(json, out, field, ctx) && ...); },
                    RecordFields<T>::fields);
}

template <class E>
requires std::is_enum_v<E> Json WriteValue(E value) {
  return WriteValue(static_cast<int>(value));
}

template <class T>
Json WriteValue(const std::optional<T>& value) {
  return value ? WriteValue(*value) : Json(nullptr);
}

template <class T>
Json WriteValue(const std::vector<T>& value) {
  Json array = Json::array();
  for (const auto& item : value) array.push_back(WriteValue(item));
  return array;
}

template <JsonRecord T>
Json WriteValue(const T& value) {
  Json object = Json::object();
  std::apply(
      [&](const auto&... field) {
        ((object[std::string(field.key)] = WriteValue(value.*(field.member))), ...);
      },
      RecordFields<T>::fields);
  return object;
}

}  // namespace detail

// Fills `out` from a parsed document. On failure `out` may be partly filled and `error` (when
// given) holds the message.
template <class T>
bool ReadJsonValue(const Json& json, T& out, ReadMode mode, std::string* error = nullptr) {
  detail::ReadContext ctx(mode);
  if (detail::ReadValue(json, out, ctx)) return true;
  if (error) *error = ctx.Error();
  return false;
}

// Reads a text as T: T is constructed with its defaults first, then filled. Exact reading
// refuses a top-level array (lists go through the array wrapper of JsonHelper).
template <class T>
ReadResult<T> ReadJson(std::string_view text, ReadMode mode) {
  ReadResult<T> result;
  std::optional<Json> json = ParseJson(text, &result.error);
  if (!json || json->is_null()) return result;
  if (mode == ReadMode::Exact && json->is_array()) {
    result.error = "A top-level JSON array cannot be read by exact reading";
    return result;
  }
  T value{};
  if (ReadJsonValue(*json, value, mode, &result.error)) result.value = std::move(value);
  return result;
}

template <class T>
Json ToJsonValue(const T& value) {
  return detail::WriteValue(value);
}

// The compact JSON text of a value.
template <class T>
std::string WriteJson(const T& value) {
  return DumpCompact(ToJsonValue(value));
}

}  // namespace quillora::Models
