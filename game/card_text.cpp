#include "game/card_text.h"

#include <cmath>
#include <limits>

#include "platform/context.h"
#include "platform/text/utf8.h"
#include "platform/text/utf8_text.h"

namespace quillora {
namespace {

// Picture tags that challenge texts carry inline; they are not part of any sentence.
std::string RemovePictureTags(std::string_view text) {
  std::string out(text);
  if (!text::Contains(out, "<sprite=")) return out;
  for (int k = 0; k < 60; ++k)
    text::ReplaceAllInPlace(out, "<sprite=" + std::to_string(k) + ">", "");
  return out;
}

}  // namespace

std::string CardText::GetLastSplit(std::string_view text, std::string_view key) {
  const auto pieces = text::Split(text, key);
  const std::string_view last = pieces.back();
  if (pieces.size() >= 2 && text::CountCodePoints(last) < 5) {
    std::string joined(pieces[pieces.size() - 2]);
    joined.append(key);
    joined.append(last);
    return joined;
  }
  return std::string(last);
}

std::string CardText::GetLastSentenceV2(std::string_view textIn) {
  const std::string withoutTags = RemovePictureTags(textIn);
  const std::string_view t = text::TrimEnd(withoutTags);
  std::string last = GetLastSplit(t, ". ");
  for (std::string_view key : {"! ", "? ", "\" ", "\n"}) last = GetLastSplit(last, key);
  if (last == t) {
    Context::Current().Logger().Write("No last sentence");
    return std::string(textIn);
  }
  // Split the original text, tags included, so tags that stood after the sentence follow it.
  const auto pieces = text::Split(textIn, last);
  std::string result = last;
  for (size_t i = 1; i < pieces.size(); ++i)
    if (text::CountCodePoints(pieces[i]) > 2) result.append(pieces[i]);
  return result;
}

std::string CardText::GetAmountFormat(double f) {
  // Truncate toward zero; counts beyond the int range are clamped rather than overflowing.
  double t = std::trunc(f);
  if (std::isnan(t)) t = 0;
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  const int v = static_cast<int>(t > kMax ? kMax : (t < kMin ? kMin : t));
  if (v < 1000) return std::to_string(v);
  return std::to_string(v / 1000) + "." + std::to_string((v % 1000) / 100) + "K";
}

}  // namespace quillora
