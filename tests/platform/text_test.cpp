#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"
#include "platform/text/utf8_text.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

// Byte sequences that are not well-formed UTF-8 (overlong forms, encoded surrogates, values past
// U+10FFFF) are stray bytes, one character each; they must never pass for the character they
// spell, nor for white space, nor for another stray byte.
TEST(Utf8TextTest, IllFormedSequencesAreStrayBytes) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } compared[] = {
      {"Anna", "aNNA", true},
      {"\xC3\x89lise", "\xC3\xA9lise", true},  // Élise
      {"A", "\xE0\x81\x81", false},            // overlong 'A'
      {"A", "\xF0\x80\x81\x81", false},        // overlong 'A' in four bytes
      {"\x80", "\xED\xB2\x80", false},         // encoded surrogate vs a stray byte
      {"\xED\xB2\x80", "\xED\xB2\x80", true},
  };
  for (const auto& c : compared)
    EXPECT_EQ(text::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;

  const struct {
    const char* text;
    size_t length;
  } lengths[] = {{"\xD0\x90\xCE\xA3\xC5\x81", 3},  // АΣŁ
                 {"\xE0\x81\x81", 3},
                 {"\xED\xA0\x80", 3},
                 {"\xF4\x90\x80\x80", 4},
                 {"\xF4\x8F\xBF\xBF", 1}};  // U+10FFFF, the last code point
  for (const auto& c : lengths) EXPECT_EQ(text::CountCodePoints(c.text), c.length) << c.text;

  EXPECT_EQ(text::Trim("\xE0\x80\xA0key\xE0\x80\xA0"), "\xE0\x80\xA0key\xE0\x80\xA0");
  EXPECT_EQ(text::Trim("\xC2\xA0key\xE3\x80\x80"), "key");  // no-break and ideographic spaces
}

}  // namespace
}  // namespace quillora
