#include "game/card_text.h"

#include <gtest/gtest.h>

#include "tests/support/test_context.h"

namespace quillora {
namespace {

struct SentenceCase {
  const char* text;
  const char* expected;  // nullptr: no last sentence, the text comes back as it was
};

std::ostream& operator<<(std::ostream& os, const SentenceCase& c) {
  return os << c.text;
}

class LastSentenceTest : public testing::ContextTest,
                         public ::testing::WithParamInterface<SentenceCase> {};

TEST_P(LastSentenceTest, SplitsOffTheLastSentence) {
  const SentenceCase& c = GetParam();
  const std::string result = CardText::GetLastSentenceV2(c.text);
  if (c.expected == nullptr) {
    EXPECT_EQ(result, c.text);
    EXPECT_TRUE(log().Has("No last sentence"));
  } else {
    EXPECT_EQ(result, c.expected);
    EXPECT_FALSE(log().Has("No last sentence"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LastSentenceTest,
    ::testing::Values(SentenceCase{"Answer the question. Or drink 2 sips!", "Or drink 2 sips!"},
                      // A last piece under five characters stays joined to the one before.
                      SentenceCase{"Take a sip. Then another. Go!", "Then another. Go!"},
                      SentenceCase{"Who is it? Go!", nullptr},
                      SentenceCase{"No break in this one", nullptr}, SentenceCase{"", nullptr},
                      SentenceCase{"Say \"cheese\" loudly then", "loudly then"},
                      SentenceCase{"First line\nSecond line", "Second line"},
                      SentenceCase{"Is it true? Everyone drinks", "Everyone drinks"},
                      // Trailing white space and picture tags are ignored when looking, and tags
                      // that stood after the sentence come back behind it.
                      SentenceCase{"Pick one. Drink 2 sips!  \n", "Drink 2 sips!  \n"},
                      SentenceCase{"Pick one. <sprite=3>Drink 2 sips!<sprite=12>",
                                   "Drink 2 sips!<sprite=12>"},
                      // Characters, not bytes: four Cyrillic letters are a short piece.
                      SentenceCase{"Выпей один раз. Пей!", nullptr},
                      SentenceCase{"Πιες μια φορά. Πίνετε όλοι", "Πίνετε όλοι"}));

struct SplitCase {
  const char* text;
  const char* key;
  const char* expected;
};

TEST(LastSplitTest, TakesTheLastPieceOrJoinsAShortOne) {
  const SplitCase cases[] = {
      {"one. two words", ". ", "two words"},
      {"one. two. three", ". ", "three"},  // five characters are not short
      {"one. two. end", ". ", "two. end"},
      {"no key here", ". ", "no key here"},
      {"trailing. ", ". ", "trailing. "},
      {"ab. cd. éèàü", ". ", "cd. éèàü"},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(CardText::GetLastSplit(c.text, c.key), c.expected) << c.text;
}

TEST(AmountFormatTest, WritesCountsShort) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {{0, "0"},          {999.9, "999"},      {1000, "1.0K"}, {1234, "1.2K"},
               {1299.99, "1.2K"}, {15999, "15.9K"},    {2000, "2.0K"}, {1000000, "1000.0K"},
               {-5.7, "-5"},      {1e12, "2147483.6K"}};
  for (const auto& c : cases) EXPECT_EQ(CardText::GetAmountFormat(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace quillora
