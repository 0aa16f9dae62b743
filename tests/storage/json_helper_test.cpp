// The array wrapper: lists to text and back, for texts, integers and records.

#include <gtest/gtest.h>

#include "models/custom_challenge.h"
#include "storage/json_helper.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {

using JsonHelperTest = testing::ContextTest;

TEST_F(JsonHelperTest, TextsRoundTripThroughWrapperAndBareArray) {
  // Setup may have logged something; after clearing, the last check covers only the three
  // conversions.
  log().Clear();
  const std::string wrapped = JsonHelper::ToJson(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(wrapped, R"({"array":["a","b"]})");
  const std::string bare = JsonHelper::RemoveArrayText(wrapped);
  EXPECT_EQ(bare, R"(["a","b"])");
  EXPECT_EQ(JsonHelper::GetJsonArray<std::string>(bare), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(log().Lines().empty());
}

TEST_F(JsonHelperTest, CustomChallengeFileFormRoundTrips) {
  // The contents hold near misses on purpose. The escaped quotes keep the first text from matching
  // the wrapper's opening, and the brace in "x}" must survive because only the very last brace of
  // the whole text is cut.
  std::vector<Models::CustomChallenge> list{{"{Player1} \"{array\": sings", 5, 1}, {"x}", 6, 0}};
  const std::string file = JsonHelper::RemoveArrayText(JsonHelper::ToJson(list));
  EXPECT_EQ(file, R"([{"content":"{Player1} \"{array\": sings","id":5,"onn":1},)"
                  R"({"content":"x}","id":6,"onn":0}])");
  std::vector<Models::CustomChallenge> back =
      JsonHelper::GetJsonArray<Models::CustomChallenge>(file);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].content, list[0].content);
  EXPECT_EQ(back[1].id, 6);
  EXPECT_EQ(back[1].onn, 0);
}

TEST_F(JsonHelperTest, IntegersAndEmptyLists) {
  EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{17, -3}), R"({"array":[17,-3]})");
  EXPECT_EQ(JsonHelper::GetJsonArray<int>("[17,-3]"), (std::vector<int>{17, -3}));
  EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{}), R"({"array":[]})");
  EXPECT_TRUE(JsonHelper::GetJsonArray<int>("[]").empty());
}

TEST_F(JsonHelperTest, UnreadableTextLogsTheParseErrorLineAndGivesAnEmptyList) {
  // The inputs are a cut-off array, no text, an element of the wrong type and an object in place
  // of an array. Each gives an empty list and exactly one log line.
  for (const char* bad : {"[1,", "", R"(["a"])", "{}"}) {
    log().Clear();
    EXPECT_TRUE(JsonHelper::GetJsonArray<int>(bad).empty()) << bad;
    ASSERT_EQ(log().Lines().size(), 1u) << bad;
    const std::string& line = log().Lines()[0];
    const std::string tail = std::string("! \nJson String : { \"array\": ") + bad + "}";
    EXPECT_EQ(line.rfind("Parse error : ", 0), 0u) << line;
    // "Parse error : " has 14 characters, so the 15 demands at least one character of reason
    // between it and the tail. It also keeps the subtraction below from wrapping around.
    ASSERT_GE(line.size(), tail.size() + 15);
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
  }
}

struct RemoveCase {
  const char* input;
  const char* output;
};

// The removal works on plain text and does not parse: each {"array": goes, wherever it stands, and
// then one closing brace if it is the last character. So a{"array":b{"array":c} becomes abc, and
// {} loses its brace although it had no wrapper.
TEST(JsonHelperRemoveArrayText, RemovesEveryOpeningAndOneFinalBrace) {
  for (const RemoveCase& c :
       {RemoveCase{R"({"array":[1]})", "[1]"}, RemoveCase{R"(a{"array":b{"array":c})", "abc"},
        RemoveCase{"[1,2]", "[1,2]"}, RemoveCase{"{}", "{"}, RemoveCase{"", ""}}) {
    EXPECT_EQ(JsonHelper::RemoveArrayText(c.input), c.output) << c.input;
  }
}

}  // namespace
}  // namespace quillora
