#include "platform/text/case_fold.h"
#include "platform/text/percent_encoding.h"
#include "platform/text/utf8.h"
#include "platform/text/utf8_text.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

// Names typed by players match ignoring case in every script: Unicode simple case folding,
// one character for one, so no fold strips an accent or turns one letter into two.
TEST(TextTest, NamesMatchIgnoringCaseInEveryScript) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Anna", "aNNA", true},
      {"\xC3\x89lise", "\xC3\xA9lise", true},      // Élise
      {"\xE1\xBA\xA0nh", "\xE1\xBA\xA1nh", true},  // Ạnh / ạnh (Vietnamese)
      {"\xC7\x8D", "\xC7\x8E", true},              // Ǎ / ǎ
      {"\xC6\x8F", "\xC9\x99", true},              // Ə / ə (Azerbaijani)
      {"\xEF\xBC\xA1", "\xEF\xBD\x81", true},      // Ａ / ａ (full width)
      {"\xD4\xB1", "\xD5\xA1", true},              // Ա / ա (Armenian)
      {"\xC7\x85", "\xC7\x86", true},              // ǅ / ǆ (title case digraph)
      {"\xC7\x84", "\xC7\x85", true},              // Ǆ / ǅ
      {"\xCE\xA3", "\xCF\x82", true},              // Σ / ς (final sigma)
      {"\xCF\x83", "\xCF\x82", true},              // σ / ς
      {"\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\xA5\xCE\xA3",
       "\xCE\xBF\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x85\xCF\x82", true},  // ΟΔΥΣΣΕΥΣ
      {"\xD0\x90\xD0\x9D\xD0\x9D\xD0\x90", "\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0", true},  // АННА
      {"\xE1\x8E\xA0", "\xEA\xAD\xB0", true},  // Ꭰ / ꭰ (Cherokee)
      {"\xE1\xBA\x9E", "\xC3\x9F", true},      // ẞ / ß
      {"\xC3\x9F", "ss", false},               // ß is not ss
      {"Stra\xC3\x9F"
       "e",
       "STRASSE", false},
      {"e", "\xC3\xA9", false},          // e is not é
      {"\xE1\xBA\xA0nh", "Anh", false},  // nor Ạ A
      {"i", "\xC4\xB1", false},          // i is not dotless ı
      {"Anna", "Anna ", false},
      {"A", "\xE0\x81\x81", false},      // overlong 'A'
      {"A", "\xF0\x80\x81\x81", false},  // overlong 'A' in four bytes
      {"\x80", "\xED\xB2\x80", false},   // encoded surrogate vs a stray byte
      {"\xED\xB2\x80", "\xED\xB2\x80", true},
      {"\xC3", "\xC4", false},  // two different cut-short bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(text::EqualsIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
  EXPECT_EQ(text::FoldCase("\xE1\xBA\xA0NH \xCE\xA3"), "\xE1\xBA\xA1nh \xCF\x83");
}

// Protocol words fold only ASCII: a header name never matches a look-alike from another script.
TEST(TextTest, ProtocolWordsFoldOnlyAscii) {
  EXPECT_TRUE(text::EqualsIgnoringAsciiCase("Content-Type", "content-TYPE"));
  EXPECT_FALSE(text::EqualsIgnoringAsciiCase("Content-Type", "Content-Typ"));
  EXPECT_FALSE(text::EqualsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));     // É, é
  EXPECT_FALSE(text::EqualsIgnoringAsciiCase("file", "\xEF\xBD\x86ile"));  // ｆile
}

// One decoder: a bad byte is one unit of its own, U+FFFD, whatever surrounds it.
TEST(TextTest, BadBytesDecodeOneAtATimeAsReplacementCharacters) {
  const struct {
    const char* text;
    std::u32string decoded;
  } cases[] = {
      {"a\x80"
       "b",
       U"a\uFFFDb"},
      {"a\xD0", U"a\uFFFD"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong "/"
      {"\xED\xA0\x80z", U"\uFFFD\uFFFD\uFFFDz"},          // encoded surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"\xE2\x82", U"\uFFFD\uFFFD"},  // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::DecodeUtf8(c.text), c.decoded) << c.text;
    EXPECT_EQ(text::CountCodePoints(c.text), c.decoded.size()) << c.text;
  }
  EXPECT_EQ(text::EncodeUtf8(U"\u0416\U0001F600"), "\xD0\x96\xF0\x9F\x98\x80");
  EXPECT_EQ(text::EncodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(text::Trim("\xE0\x80\xA0key\xE0\x80\xA0"), "\xE0\x80\xA0key\xE0\x80\xA0");
  EXPECT_EQ(text::Trim("\xC2\xA0key\xE3\x80\x80"), "key");   // no-break and ideographic spaces
  EXPECT_EQ(text::TrimEnd("key \xE2\x82"), "key \xE2\x82");  // a cut-short tail is no space
}

// The caller says by name whether "/" separates segments or is part of one.
TEST(TextTest, PercentEncodingKeepsOrEncodesTheSlashByName) {
  EXPECT_EQ(text::PercentEncode("AZaz09-._~", text::Slash::Encode), "AZaz09-._~");
  EXPECT_EQ(text::PercentEncode("a b/c%?#.png", text::Slash::Encode), "a%20b%2Fc%25%3F%23.png");
  EXPECT_EQ(text::PercentEncode("/tmp/a b/%d", text::Slash::Keep), "/tmp/a%20b/%25d");
  EXPECT_EQ(text::PercentEncode("Portugu\xC3\xAAs", text::Slash::Encode), "Portugu%C3%AAs");
  for (const char* s : {"/tmp/a b/%d?#", "\xC3\xAA/\x01", ""})
    EXPECT_EQ(text::PercentDecode(text::PercentEncode(s, text::Slash::Keep)), s);
  EXPECT_EQ(text::PercentDecode("100%"), "100%");
  EXPECT_EQ(text::PercentDecode("%4g%41"), "%4gA");
}

}  // namespace
}  // namespace quillora
