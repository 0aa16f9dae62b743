/*
 * Turns text with inline tags into a flat list of characters, each carrying its complete style, so
 * that whoever reads the list need not follow any nesting. ParseRichText scans the text and offers
 * each possible tag to Parser, which either changes its open styles, emits a character, or
 * refuses. A refused tag is not an error: its '<' is emitted as an ordinary character and the scan
 * goes on right behind it, so the reader sees the tag as written. The value parsers return nullopt
 * for anything malformed, which is what makes Parser refuse.
 */
#include "engine/text/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/text/number_text.h"
#include "platform/text/utf8.h"

namespace quillora::engine {
namespace {

constexpr size_t kMaxTagLength = 128;

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which the bytes of non-ASCII text can be where char
  // is signed; hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  // The length test keeps a single quote mark from counting as both ends of a pair. Unpaired marks
  // stay in the value.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  return s;
}

std::optional<float> ParseFloat(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float value = 0;
  // The number must fill the whole string, so "12px" is refused rather than read as 12.
  auto [end, ec] = text::ParseFloatPrefix(s.data(), s.data() + s.size(), value);
  // It also reads "inf" and "nan", which are no size a text can be drawn at.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<Color> ParseColor(std::string_view value) {
  value = Unquote(value);
  if (auto hex = ColorFromHex(value)) return hex;
  static const std::pair<const char*, Color> kNamed[] = {
      {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
      {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.125f, 0.94f, 1}}};
  std::string lower = Lower(value);
  for (const auto& [name, color] : kNamed)
    if (lower == name) return color;
  return std::nullopt;
}

// Size values: "77%" of the base size, "1.5em", "+4"/"-4" relative, or "40" absolute.
struct SizeValue {
  // The defaults leave the base size as it is. A written absolute size must be above 0, so 0 can
  // stand for none given.
  float scale = 1, add = 0, absolute = 0;
};
std::optional<SizeValue> ParseSize(std::string_view value) {
  value = Unquote(value);
  if (value.empty()) return std::nullopt;
  SizeValue size;
  // The suffixes are tested before the sign, so "+50%" is a scale of 0.5 and not an addition.
  // "1.5em" gives scale 1.5, "-4" gives add -4 and "40" gives absolute 40.
  if (value.back() == '%') {
    auto v = ParseFloat(value.substr(0, value.size() - 1));
    if (!v || *v < 0) return std::nullopt;
    size.scale = *v / 100.0f;
  } else if (value.size() > 2 && value.substr(value.size() - 2) == "em") {
    auto v = ParseFloat(value.substr(0, value.size() - 2));
    if (!v || *v < 0) return std::nullopt;
    size.scale = *v;
  } else if (value.front() == '+' || value.front() == '-') {
    auto v = ParseFloat(value);
    if (!v) return std::nullopt;
    size.add = *v;
  } else {
    auto v = ParseFloat(value);
    if (!v || *v <= 0) return std::nullopt;
    size.absolute = *v;
  }
  return size;
}

// Gives a factor, 1.2 for both "120%" and "1.2em". A plain number such as "120" has no unit and is
// refused.
std::optional<float> ParsePercent(std::string_view value) {
  value = Unquote(value);
  if (!value.empty() && value.back() == '%') {
    auto v = ParseFloat(value.substr(0, value.size() - 1));
    if (!v || *v < 0) return std::nullopt;
    return *v / 100.0f;
  }
  if (value.size() > 2 && value.substr(value.size() - 2) == "em") {
    auto v = ParseFloat(value.substr(0, value.size() - 2));
    if (!v || *v < 0) return std::nullopt;
    return *v;
  }
  return std::nullopt;
}

std::optional<int> ParseSprite(std::string_view value) {
  value = Unquote(value);
  int index = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
  if (ec != std::errc() || end != value.data() + value.size() || index < 0) return std::nullopt;
  return index;
}

class Parser {
 public:
  explicit Parser(RichText& out) : _out(out) {}

  // Applies the tag between '<' and '>'; false when it is not a tag we understand.
  bool Apply(std::string_view body) {
    body = Trim(body);
    if (body.empty()) return false;
    if (body.front() == '/') return Close(Lower(Trim(body.substr(1))));
    size_t eq = body.find('=');
    size_t space = body.find(' ');
    // The name ends at the first '=' or space, whichever comes first; npos is the largest value,
    // so min also works when one of them is absent.
    std::string name = Lower(Trim(body.substr(0, std::min(eq, space))));
    std::string_view value =
        eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
    bool bare = eq == std::string_view::npos && space == std::string_view::npos;
    if (bare && name == "b") {
      ++_bold;
      return true;
    }
    if (bare && name == "i") {
      ++_italic;
      return true;
    }
    if (bare && name == "lt") {
      Emit('<', -1);
      return true;
    }
    if (bare && name == "br") {
      Emit('\n', -1);
      return true;
    }
    if (name == "color") {
      auto color = ParseColor(value);
      if (!color) return false;
      _colors.push_back(*color);
      return true;
    }
    if (name == "size") {
      auto size = ParseSize(value);
      if (!size) return false;
      _sizes.push_back(*size);
      return true;
    }
    if (name == "line-height") {
      auto factor = ParsePercent(value);
      if (!factor) return false;
      _lineHeights.push_back(*factor);
      return true;
    }
    if (name == "font") {
      std::string font(Unquote(value));
      if (font.empty()) return false;
      // Each font name is stored once and characters refer to it by index. The list only grows
      // during a parse, so indexes already handed out stay right.
      auto it = std::find(_out.fonts.begin(), _out.fonts.end(), font);
      if (it == _out.fonts.end()) it = _out.fonts.insert(_out.fonts.end(), font);
      _fonts.push_back(static_cast<uint16_t>(it - _out.fonts.begin()));
      return true;
    }
    if (name == "sprite") {
      // <sprite=12> or <sprite index=12>
      std::string_view index = value;
      // A space before the '=' means a key was written between them: "sprite index=12" has its
      // space at 6 and its '=' at 12, which gives the key "index".
      if (eq != std::string_view::npos && space < eq) {
        std::string key = Lower(Trim(body.substr(space, eq - space)));
        if (key != "index") return false;
      }
      auto sprite = ParseSprite(index);
      if (!sprite) return false;
      Emit(0xFFFC, *sprite);
      return true;
    }
    return false;
  }

  // Only the innermost open value of each kind counts; nothing is combined. Inside size=50% within
  // another size=50% the scale is 0.5, not 0.25.
  void Emit(char32_t codepoint, int sprite) {
    RichCharacter c;
    c.codepoint = codepoint;
    c.sprite = sprite;
    TextStyle& s = c.style;
    s.bold = _bold > 0;
    s.italic = _italic > 0;
    if (!_colors.empty()) {
      s.hasColor = true;
      s.color = _colors.back();
    }
    if (!_sizes.empty()) {
      s.sizeScale = _sizes.back().scale;
      s.sizeAdd = _sizes.back().add;
      s.sizeAbsolute = _sizes.back().absolute;
    }
    if (!_lineHeights.empty()) s.lineHeight = _lineHeights.back();
    if (!_fonts.empty()) s.font = _fonts.back();
    _out.characters.push_back(c);
  }

 private:
  // Returns true even on an empty stack, so a stray closing tag vanishes instead of being drawn.
  // Each kind has its own stack, so tags of different kinds may close in any order.
  template <class T>
  static bool Pop(std::vector<T>& stack) {
    if (!stack.empty()) stack.pop_back();
    return true;
  }
  bool Close(const std::string& name) {
    if (name == "b") {
      // Stops at 0, since a stray closing tag would otherwise cancel the next opening one.
      _bold = std::max(0, _bold - 1);
      return true;
    }
    if (name == "i") {
      _italic = std::max(0, _italic - 1);
      return true;
    }
    if (name == "color") return Pop(_colors);
    if (name == "size") return Pop(_sizes);
    if (name == "line-height") return Pop(_lineHeights);
    if (name == "font") return Pop(_fonts);
    return false;
  }

  RichText& _out;
  int _bold = 0, _italic = 0;
  std::vector<Color> _colors;
  std::vector<SizeValue> _sizes;
  std::vector<float> _lineHeights;
  std::vector<uint16_t> _fonts;
};

}  // namespace

RichText ParseRichText(std::string_view text, bool tags) {
  RichText out;
  // Enough for any input: a character takes at least one byte, and a tag yields at most one
  // character.
  out.characters.reserve(text.size());
  Parser parser(out);
  size_t pos = 0;
  while (pos < text.size()) {
    // A '<' followed by a space is a comparison in the text, not a tag.
    if (tags && text[pos] == '<' && pos + 1 < text.size() && text[pos + 1] != ' ') {
      size_t close = text.find('>', pos + 1);
      size_t nextOpen = text.find('<', pos + 1);
      // A tag must close before the next '<', so in "a <b and <i>" the first '<' is plain text and
      // the second still opens a tag. With no later '<', nextOpen is npos and the test holds.
      if (close != std::string_view::npos && close - pos <= kMaxTagLength && close < nextOpen &&
          parser.Apply(text.substr(pos + 1, close - pos - 1))) {
        pos = close + 1;
        continue;
      }
    }
    char32_t cp = text::DecodeUtf8At(text, pos);
    if (cp == '\r') continue;  // "\r\n" is one line break
    parser.Emit(cp, -1);
  }
  return out;
}

std::string EscapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Only '<' can open a tag, so '>' needs no escape. Going byte by byte is fine, as UTF-8 never
    // uses the value of '<' inside a longer character.
    if (c == '<')
      out += "<lt>";
    else
      out += c;
  }
  return out;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  // A sprite has an index of 0 or more and only a placeholder for a character, so it leaves
  // nothing in the plain text.
  for (const RichCharacter& c : ParseRichText(text).characters)
    if (c.sprite < 0) text::AppendUtf8(out, c.codepoint);
  return out;
}

}  // namespace quillora::engine
