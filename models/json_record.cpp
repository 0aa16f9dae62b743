/*
 * Turns JSON text into values and back for the model records. ParseJson bounds the nesting and
 * parses; the ReadValue overloads then convert single values leniently, so numbers may arrive as
 * text and null is accepted. A value that does not fit ends in ReadContext::Fail, which builds a
 * message from the path gathered by Enter. WriteValue and DumpCompact go the other way.
 */
#include "models/json_record.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/json_depth.h"
#include "platform/text/case_fold.h"
#include "platform/text/number_text.h"

namespace quillora::Models {

// Returns nullopt for text that is nested too deeply or malformed, with the reason in error if the
// caller passed one. Parser exceptions stop here, so callers only need to test the result.
std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  if (!JsonNestingWithin(text)) {
    if (error) *error = JsonTooDeepMessage();
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string DumpCompact(const Json& json) {
  // Writing recurses; every value read from outside was bounded on the way in, so only a value
  // built past the bound by mistake lands here.
  if (!JsonValueNestingWithin(json)) return "null";
  // A player may type any bytes; a broken UTF-8 sequence must not cost the whole value.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace detail {
namespace {

// The whole text must be the number: "12" reads, while "12 ", "+12", "1.0" and an empty text fail,
// as does a number too large for Int.
template <class Int>
bool ParseInteger(std::string_view text, Int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Any JSON number or numeric text into a whole number in [lo, hi].
bool ReadWhole(const Json& json, int64_t lo, int64_t hi, int64_t& out, ReadContext& ctx) {
  // Unsigned values go first because is_number_integer is also true for them, and one above the
  // int64_t maximum would turn negative in the signed branch. Skipping the check against lo is
  // sound only while callers pass a lo of zero or less, as both do.
  if (json.is_number_unsigned()) {
    const uint64_t v = json.get<uint64_t>();
    if (v > static_cast<uint64_t>(hi)) return ctx.Fail("integer out of range", json);
    out = static_cast<int64_t>(v);
    return true;
  }
  if (json.is_number_integer()) {
    out = json.get<int64_t>();
  } else if (json.is_number_float()) {
    const double d = json.get<double>();
    // 2^63 as a double; comparing against it keeps the conversion below defined.
    constexpr double kLimit = 9223372036854775808.0;
    // A float counts as whole when it has no fraction: 3.0 reads as 3, 3.5 fails. The lower limit
    // itself is allowed because -2^63 fits an int64_t, while 2^63 does not.
    if (!std::isfinite(d) || d != std::floor(d) || d < -kLimit || d >= kLimit)
      return ctx.Fail("expected an integer", json);
    out = static_cast<int64_t>(d);
  } else if (json.is_string()) {
    if (!ParseInteger(json.get_ref<const std::string&>(), out))
      return ctx.Fail("expected an integer", json);
  } else {
    return ctx.Fail("expected an integer", json);
  }
  // Catches what fits 64 bits but not the target: the text "3000000000" parses, then fails for an
  // int.
  if (out < lo || out > hi) return ctx.Fail("integer out of range", json);
  return true;
}

bool ReadReal(const Json& json, double& out, ReadContext& ctx) {
  if (json.is_number()) {
    out = json.get<double>();
    return true;
  }
  if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    double value = 0;
    auto [ptr, ec] =
        quillora::text::ParseFloatPrefix(text.data(), text.data() + text.size(), value);
    // Text counts only if the number uses all of it, so trailing characters make it fail. Parsing
    // into a local leaves out untouched on failure.
    if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty()) {
      out = value;
      return true;
    }
  }
  return ctx.Fail("expected a number", json);
}

const char* KindName(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::binary:
      return "binary data";
    case Json::value_t::discarded:
      return "nothing";
    // Covers the signed, unsigned and floating-point kinds, which a message need not tell apart.
    default:
      return "a number";
  }
}

}  // namespace

// Returns false every time, so a reader can record the error and give up in one statement. A text
// "abc" in a timer field gives: Cannot read 'challenges[3].timer': expected an integer, found a
// string "abc". Objects and arrays are named by kind only, which keeps the message short.
bool ReadContext::Fail(std::string_view what, const Json& value) {
  _error = "Cannot read ";
  _error += _path.empty() ? std::string("the value") : "'" + _path + "'";
  _error.append(": ").append(what).append(", found ").append(KindName(value));
  if (value.is_primitive() && !value.is_null()) _error.append(" ").append(DumpCompact(value));
  return false;
}

// Appends a key to the path and returns the length it had before, the point to cut back to when
// leaving that level. The dot is left out at the top level.
size_t ReadContext::Enter(std::string_view key) {
  const size_t mark = _path.size();
  if (!_path.empty()) _path += '.';
  _path += key;
  return mark;
}

// An index attaches without a dot, so "challenges", 3 and "timer" build "challenges[3].timer".
size_t ReadContext::Enter(size_t index) {
  const size_t mark = _path.size();
  _path.append("[").append(std::to_string(index)).append("]");
  return mark;
}

// An exact match wins wherever it stands, even after a key that differs only in letter case.
// Without one, tolerant mode settles for the first such key; otherwise the result is nullptr. The
// pointer leads into object and is valid only as long as that value is.
const Json* FindKey(const Json& object, std::string_view key, ReadMode mode) {
  const Json* folded = nullptr;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.key() == key) return &it.value();
    if (mode == ReadMode::Tolerant && !folded && text::EqualsIgnoringAsciiCase(it.key(), key))
      folded = &it.value();
  }
  return folded;
}

bool ReadValue(const Json& json, int& out, ReadContext& ctx) {
  // Null succeeds without touching out, so the field keeps the default it was built with. The
  // other numeric overloads and the boolean one do the same.
  if (json.is_null()) return true;
  int64_t v = 0;
  if (!ReadWhole(json, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, ctx))
    return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadValue(const Json& json, int64_t& out, ReadContext& ctx) {
  if (json.is_null()) return true;
  return ReadWhole(json, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                   out, ctx);
}

bool ReadValue(const Json& json, bool& out, ReadContext& ctx) {
  if (json.is_null()) return true;
  if (json.is_boolean()) {
    out = json.get<bool>();
    return true;
  }
  // Any whole number other than 0 is true. A float such as 1.0 is refused, and so is the text "1",
  // since only the words true and false are taken from text.
  if (json.is_number_integer()) {
    out = json.get<int64_t>() != 0;
    return true;
  }
  if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    if (text::EqualsIgnoringAsciiCase(text, "true") ||
        text::EqualsIgnoringAsciiCase(text, "false")) {
      out = text::EqualsIgnoringAsciiCase(text, "true");
      return true;
    }
  }
  return ctx.Fail("expected a boolean", json);
}

bool ReadValue(const Json& json, float& out, ReadContext& ctx) {
  if (json.is_null()) return true;
  double v = 0;
  if (!ReadReal(json, v, ctx)) return false;
  out = static_cast<float>(v);
  return true;
}

bool ReadValue(const Json& json, double& out, ReadContext& ctx) {
  if (json.is_null()) return true;
  return ReadReal(json, out, ctx);
}

bool ReadValue(const Json& json, std::string& out, ReadContext& ctx) {
  // Unlike the numeric readers, null empties the text here instead of keeping its default.
  if (json.is_null()) {
    out.clear();
    return true;
  }
  if (json.is_string()) {
    out = json.get<std::string>();
    return true;
  }
  // A number or a boolean where a text is expected is taken as its JSON text.
  if (json.is_number() || json.is_boolean()) {
    out = DumpCompact(json);
    return true;
  }
  return ctx.Fail("expected a string", json);
}

Json WriteValue(int value) {
  return Json(value);
}
Json WriteValue(int64_t value) {
  return Json(value);
}
Json WriteValue(bool value) {
  return Json(value);
}
Json WriteValue(float value) {
  // JSON has no infinity or NaN. The null written instead reads back as "leave the field as it
  // is".
  if (!std::isfinite(value)) return Json(nullptr);
  // Through the float's shortest text, so 0.1f is written as 0.1 rather than its double digits.
  const std::string shortest = quillora::text::ShortestText(value);
  double widened = value;
  // Json stores a double, so the short text is parsed again as one: the double nearest to 0.1
  // prints as 0.1, whereas widening 0.1f directly would print 0.10000000149011612.
  quillora::text::ParseFloatPrefix(shortest.data(), shortest.data() + shortest.size(), widened);
  return Json(widened);
}
Json WriteValue(double value) {
  return std::isfinite(value) ? Json(value) : Json(nullptr);
}
Json WriteValue(const std::string& value) {
  return Json(value);
}

}  // namespace detail
}  // namespace quillora::Models
