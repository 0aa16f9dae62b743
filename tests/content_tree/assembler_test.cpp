// The content assembler on a small authored fixture: what it serves from a pack file, and the
// authoring mistakes that stop the build instead of shipping a broken tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "tests/content_tree/content_tree.h"
#include "tests/support/test_context.h"

namespace quillora::testing::content {
namespace {

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Two languages; pack 7 in both, pack 8 in English only.
class AssemblerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(Src() / "catalogue.json", R"({"app_code": "kv", "app_id": 16, "platforms": ["ios"],
      "languages": [{"name": "English", "code": "en", "number": 1},
                    {"name": "French", "code": "fr", "number": 2}],
      "top_challenges": [{"id": 9, "text": {"en": "{Player1}, hi.", "fr": "{Player1}, salut."}}]})");
    Write(Src() / "packs" / "seven.json", R"({"id": 1, "main_category": 7, "order": 2,
      "group": "G", "image": "seven.png", "color": "112233", "color_main": "445566",
      "name": {"en": "Seven", "fr": "Sept"}, "description": {"en": "D", "fr": "D"},
      "defaults": {"tags": "t"},
      "challenges": [{"id": 71, "timer": 5, "text": {"en": "Go.", "fr": "Allez."}},
                     {"id": 72, "type_id": 19, "text": {"en": "Q?", "fr": "Q ?"},
                      "text_over": {"en": "A", "fr": "R"}}]})");
    Write(Src() / "packs" / "eight.json", R"({"id": 2, "main_category": 8, "order": 1,
      "group": "G", "image": "eight.png", "color": "778899", "color_main": "AABBCC",
      "name": {"en": "Eight"}, "description": {"en": "D"},
      "challenges": [{"id": 81, "text": {"en": "Hello."}}]})");
    Write(Src() / "icons" / "seven.png", "png");
    Write(Src() / "icons" / "eight.png", "png");
    Write(Src() / "config" / "production.json", "{}");
    Write(Src() / "config" / "staging.json", R"({"Soft": true})");
  }

  fs::path Src() const { return fs::path(_folder.Path()) / "content"; }
  fs::path Out() const { return fs::path(_folder.Path()) / "tree"; }

  // Runs the assembler; its exit status, with its error text in `error`.
  int Assemble(std::string* error = nullptr) const {
    const fs::path log = fs::path(_folder.Path()) / "stderr.txt";
    const std::string command = std::string("'") + QUILLORA_CONTENT_ASSEMBLER + "' '" +
                                Src().string() + "' '" + Out().string() + "' 42 2>'" +
                                log.string() + "'";
    const int status = std::system(command.c_str());
    if (error) *error = ReadText(log).value_or("");
    return status;
  }

  Json Served(const std::string& path) const { return ReadJson(Out() / path); }

 private:
  TempFolder _folder;
};

TEST_F(AssemblerFixture, ServesCompleteRecordsAtTheRequestedPaths) {
  Write(Out() / "v2" / "challenges" / "kv" / "en" / "99", "left over from an earlier build");
  ASSERT_EQ(Assemble(), 0);

  const Json english = Served("v2/categories/kv/English/16/ios/42");
  ASSERT_TRUE(english.is_object());
  ASSERT_EQ(english["categories"].size(), 2u);
  EXPECT_EQ(english["categories"][0]["main_category"], 8);  // by order
  const Json& seven = english["categories"][1];
  EXPECT_EQ(seven["name"], "Seven");
  EXPECT_EQ(seven["color2"], "112233");  // defaults to the pack colour
  EXPECT_EQ(seven["language"], 1);
  EXPECT_EQ(seven["application"], 16);
  EXPECT_EQ(seven["free"], false);
  EXPECT_FALSE(seven.contains("challenges"));
  EXPECT_EQ(english["top_challenges"][0]["text"], "{Player1}, hi.");

  // A pack without French texts is left out of the French catalogue, not served half-empty.
  const Json french = Served("v2/categories/kv/French/16/ios/42");
  ASSERT_EQ(french["categories"].size(), 1u);
  EXPECT_EQ(french["categories"][0]["name"], "Sept");
  EXPECT_FALSE(fs::exists(Out() / "v2/challenges/kv/fr/8"));

  const Json cards = Served("v2/challenges/kv/fr/7")["challenges"];
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0]["text"], "Allez.");
  EXPECT_EQ(cards[0]["main_category"], 7);
  EXPECT_EQ(cards[0]["timer"], 5);
  EXPECT_EQ(cards[0]["players_min"], 2);
  EXPECT_EQ(cards[0]["type_id"], 1);
  EXPECT_EQ(cards[0]["tags"], "t");  // from the pack's defaults
  EXPECT_EQ(cards[0]["title"], "");
  EXPECT_EQ(cards[1]["text_over"], "R");
  EXPECT_EQ(cards[0]["liked"], Served("v2/challenges/kv/en/7")["challenges"][0]["liked"]);

  EXPECT_TRUE(fs::exists(Out() / "PartyGame/KavorloCircle/seven.png"));
  EXPECT_EQ(Served("config/staging.json"), Json::parse(R"({"Soft": true})"));
  EXPECT_FALSE(fs::exists(Out() / "v2/challenges/kv/en/99")) << "stale files must go";
}

TEST_F(AssemblerFixture, StopsOnAuthoringMistakes) {
  struct Mistake {
    const char* name;
    const char* file;  // below the content folder
    std::string text;
    const char* blamed;  // named in the error
  };
  const Mistake mistakes[] = {
      {"half-translated pack", "packs/nine.json",
       R"({"main_category": 9, "catalogue": false, "challenges": [
           {"id": 91, "text": {"en": "a", "fr": "b"}}, {"id": 92, "text": {"en": "c"}}]})",
       "nine.json"},
      {"two packs with one number", "packs/nine.json",
       R"({"main_category": 7, "catalogue": false, "challenges": []})", "nine.json"},
      {"missing icon", "icons/seven.png", "", "seven.png"},
      {"pack that is not JSON", "packs/seven.json", "{\"id\": 1,", "seven.json"},
      {"challenge without id", "packs/nine.json",
       R"({"main_category": 9, "catalogue": false, "challenges": [{"text": {"en": "x"}}]})",
       "nine.json"},
      {"configuration not an object", "config/production.json", "[]", "production.json"},
  };
  for (const Mistake& m : mistakes) {
    SetUp();  // a clean fixture for each mistake
    fs::remove(Src() / "packs" / "nine.json");
    if (m.text.empty())
      fs::remove(Src() / m.file);
    else
      Write(Src() / m.file, m.text);
    std::string error;
    EXPECT_NE(Assemble(&error), 0) << m.name;
    EXPECT_NE(error.find(m.blamed), std::string::npos) << m.name << ": " << error;
  }
}

}  // namespace
}  // namespace quillora::testing::content
