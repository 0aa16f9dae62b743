#include "platform/text/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace quillora::text {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool StartsWithWord(const char* p, const char* last, std::string_view word) {
  if (last - p < static_cast<std::ptrdiff_t>(word.size())) return false;
  for (char w : word) {
    char c = *p++;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != w) return false;
  }
  return true;
}

// The length of the number std::from_chars would read at `first` (0: none), in the general
// format: [-] (digits [. digits] | . digits) [(e|E) [+|-] digits] | [-] inf[inity] |
// [-] nan [(chars)].
size_t NumberLength(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (StartsWithWord(p, last, "infinity")) return static_cast<size_t>(p + 8 - first);
  if (StartsWithWord(p, last, "inf")) return static_cast<size_t>(p + 3 - first);
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    // "nan(chars)": letters, digits and '_' between the parentheses.
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last &&
             (IsDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z')))
        ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    return static_cast<size_t>(p - first);
  }
  const char* digits = p;
  while (p != last && IsDigit(*p)) ++p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && IsDigit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q != last && IsDigit(*q)) ++q;
    if (q != exponent) p = q;  // "1e" reads as 1, leaving the "e"
  }
  return static_cast<size_t>(p - first);
}

template <class Real>
ParsedNumber PortableParse(const char* first, const char* last, Real& value) {
  const size_t length = NumberLength(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, length);  // strtod needs the end marked
  errno = 0;
  char* end = nullptr;
  const Real read = [&] {
    if constexpr (std::is_same_v<Real, float>)
      return std::strtof(text.c_str(), &end);
    else
      return std::strtod(text.c_str(), &end);
  }();
  if (end != text.c_str() + length) return {first, std::errc::invalid_argument};
  // from_chars reports overflow and underflow to zero, and leaves `value` alone then.
  if (errno == ERANGE && (read == 0 || read > std::numeric_limits<Real>::max() ||
                          read < -std::numeric_limits<Real>::max()))
    return {first + length, std::errc::result_out_of_range};
  value = read;
  return {first + length, std::errc()};
}

}  // namespace

namespace detail {

ParsedNumber PortableParseFloatPrefix(const char* first, const char* last, float& value) {
  return PortableParse(first, last, value);
}
ParsedNumber PortableParseFloatPrefix(const char* first, const char* last, double& value) {
  return PortableParse(first, last, value);
}

std::string PortableShortestText(float value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  char text[64];
  // The fewest significant digits that read back as the same float: rounding the exact value
  // to that many digits gives the nearest such text, as to_chars does.
  int digits = 1;
  for (; digits < std::numeric_limits<float>::max_digits10; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  const int n = std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
  std::string scientific(text, static_cast<size_t>(n));
  const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
  // to_chars writes the shorter of the fixed and the scientific form, the fixed one on a tie.
  // A fixed form with more digits before the point than are significant is the float's exact
  // integer value, which is nearer than the digits padded with zeros.
  std::string fixed;
  if (value == 0) {
    fixed = std::signbit(value) ? "-0" : "0";
  } else {
    const int decimals = exponent >= digits - 1 ? 0 : digits - 1 - exponent;
    const int m = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    fixed.assign(text, static_cast<size_t>(m));
  }
  // snprintf writes at least two exponent digits, as to_chars does ("1e+10", "1e-05").
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
ParsedNumber ParseFloatPrefix(const char* first, const char* last, float& value) {
  auto [end, ec] = std::from_chars(first, last, value);
  return {end, ec};
}
ParsedNumber ParseFloatPrefix(const char* first, const char* last, double& value) {
  auto [end, ec] = std::from_chars(first, last, value);
  return {end, ec};
}
std::string ShortestText(float value) {
  char text[48];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string();
}
#else
ParsedNumber ParseFloatPrefix(const char* first, const char* last, float& value) {
  return detail::PortableParseFloatPrefix(first, last, value);
}
ParsedNumber ParseFloatPrefix(const char* first, const char* last, double& value) {
  return detail::PortableParseFloatPrefix(first, last, value);
}
std::string ShortestText(float value) {
  return detail::PortableShortestText(value);
}
#endif

}  // namespace quillora::text
