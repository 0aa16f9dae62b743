// Localised texts by term key, in the current language or a named one.

#include <gtest/gtest.h>

#include "storage/game_data.h"
#include "storage/text_lookup.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

class TextLookupTest : public testing::ContextTest {
 protected:
  // The base SetUp installs the context that ctx() and log() reach, so it runs first.
  void SetUp() override {
    ContextTest::SetUp();
    ASSERT_TRUE(ctx().Localization().Load(R"({"languages": ["English", "French"], "terms": {
        "Game/All players": ["All players", "Tout le monde"],
        "Only/French": ["", "Seulement"]}})"));
    // Lines logged while loading must not count in the tests that expect an empty log.
    log().Clear();
  }
};

TEST_F(TextLookupTest, CurrentLanguageTextAndGroupLabel) {
  EXPECT_EQ(TextLookup::GetText("Game/All players"), "All players");
  EXPECT_EQ(GameData::AllPlayerText(), "All players");
  ASSERT_TRUE(ctx().Localization().SetCurrentLanguage("French"));
  EXPECT_EQ(GameData::AllPlayerText(), "Tout le monde");
  EXPECT_TRUE(log().Lines().empty());
}

// A term that exists but has no text in the current language, English here, is reported just like
// a key that does not exist.
TEST_F(TextLookupTest, MissingOrEmptyTextLogsTheKey) {
  EXPECT_EQ(TextLookup::GetText("Only/French"), "");
  EXPECT_TRUE(log().Has("Get Text: Key not found : Only/French"));
  EXPECT_EQ(TextLookup::GetText("No/Such"), "");
  EXPECT_TRUE(log().Has("Get Text: Key not found : No/Such"));
}

struct ByLanguageCase {
  const char* key;
  const char* language;
  const char* text;
  const char* logLine;  // nullptr: nothing logged
};

// "Only/French" has no English text, so finding "Seulement" while English is current shows that
// the named language decides.
TEST_F(TextLookupTest, ByLanguageWhateverTheCurrentOne) {
  for (const ByLanguageCase& c :
       {ByLanguageCase{"Game/All players", "French", "Tout le monde", nullptr},
        ByLanguageCase{"Only/French", "French", "Seulement", nullptr},
        ByLanguageCase{"Game/All players", "German", "",
                       "Get Text by Language: Language not found"},
        ByLanguageCase{"No/Such", "French", "", "Get Text by Language: Key not found"}}) {
    log().Clear();
    EXPECT_EQ(TextLookup::GetTextByLanguage(c.key, c.language), c.text) << c.key;
    // Comparing the whole log also proves that a failed lookup writes one line and no more.
    if (c.logLine)
      EXPECT_EQ(log().Lines(), std::vector<std::string>{c.logLine});
    else
      EXPECT_TRUE(log().Lines().empty());
  }
  // Looking up French must not leave the game switched to it.
  EXPECT_EQ(ctx().Localization().CurrentLanguage(), "English");
}

}  // namespace
}  // namespace quillora
