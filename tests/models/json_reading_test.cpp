// Reading the records in both modes, and what a reader gives back for text that does not read.

#include <gtest/gtest.h>

#include "models/models.h"

namespace quillora::Models {
namespace {

// One row of the timer table. `timer` is the value expected after reading, and 0 means that the
// key was not matched and the field kept its initial value.
struct TimerCase {
  const char* name;
  ReadMode mode;
  const char* json;
  int timer;
};
// gtest finds this overload through the namespace of its argument, so it must stay beside the
// struct. A failing row is then printed by its name instead of as raw bytes.
void PrintTo(const TimerCase& c, std::ostream* out) {
  *out << c.name;
}

class ChallengeTimerKey : public ::testing::TestWithParam<TimerCase> {};

TEST_P(ChallengeTimerKey, MatchesByModeAndSpelling) {
  const TimerCase& c = GetParam();
  ReadResult<Challenge> read = ReadJson<Challenge>(c.json, c.mode);
  // The fatal check has to come first, because the lines below dereference a value that exists
  // only after a successful read.
  ASSERT_TRUE(read.Ok()) << read.error;
  EXPECT_EQ(read.value->timer, c.timer);
  // One tolerant row spells this key "ID", so the check also proves that matching by another case
  // is not special to the timer.
  EXPECT_EQ(read.value->id, 7);
}

// The last argument turns each row's name into part of the test name, so names must be unique and
// hold only letters, digits or underscores. In the last row the other spelling comes first in the
// text with 5, yet the exact key wins with 30, so the choice depends on spelling and not on
// position.
INSTANTIATE_TEST_SUITE_P(
    Modes, ChallengeTimerKey,
    ::testing::Values(
        TimerCase{"ExactIgnoresOtherCase", ReadMode::Exact, R"({"id":7,"Timer":30})", 0},
        TimerCase{"ExactTakesSameCase", ReadMode::Exact, R"({"id":7,"timer":30})", 30},
        TimerCase{"TolerantTakesOtherCase", ReadMode::Tolerant, R"({"ID":7,"Timer":30})", 30},
        TimerCase{"TolerantPrefersExactSpelling", ReadMode::Tolerant,
                  R"({"Timer":5,"id":7,"timer":30})", 30}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CatalogueReading, TopChallengesAreReadTolerantlyAndPacksKeepAnEmptyChallengeList) {
  // The keys mix spellings on purpose: "Categories" and "TEXT" differ from the fields only in
  // case, "new" fills isNew, and "unknown" holds a whole object that must be skipped without an
  // error.
  const char* catalogue = R"({
    "Categories": [{"id": 3, "Name": "Party", "main_category": 12, "new": true,
                    "Color": "5C8D28", "unknown": {"x": 1}}],
    "top_challenges": [{"id": 1, "Timer": 20, "TEXT": "{Player1} drinks"}]
  })";
  ReadResult<ServerResponse> read = ReadJson<ServerResponse>(catalogue, ReadMode::Tolerant);
  ASSERT_TRUE(read.Ok()) << read.error;
  ASSERT_EQ(read.value->categories.size(), 1u);
  const Category& pack = read.value->categories[0];
  EXPECT_EQ(pack.name, "Party");
  EXPECT_EQ(pack.main_category, 12);
  EXPECT_EQ(pack.color, "5C8D28");
  EXPECT_TRUE(pack.isNew);
  // The pack has no challenge key at all, and it must still come out with a usable empty list.
  EXPECT_TRUE(pack.challenges.empty());
  ASSERT_EQ(read.value->top_challenges.size(), 1u);
  EXPECT_EQ(read.value->top_challenges[0].timer, 20);
  EXPECT_EQ(read.value->top_challenges[0].text, "{Player1} drinks");
}

TEST(RecordReading, NullsLeaveValuesAsConstructedAndNullListEntriesAreDropped) {
  // One text serves two record types. Player has no key for the lists and passes over them, while
  // the onboarding record takes its Configs from the same text.
  const char* json =
      R"({"isRandomName": null, "nameKey": null, "PackList": null, "Configs": [null, {"Segment": null}]})";
  Player player("kept");
  // These values differ from those of a fresh record, so a field left alone can be told from one
  // that was reset. The read goes into this existing object and not into a new one.
  player.isRandomName = true;
  player.nameKey = "nickname3";
  std::string error;
  ASSERT_TRUE(ReadJsonValue(Json::parse(json), player, ReadMode::Exact, &error)) << error;
  EXPECT_EQ(player.name, "kept");
  EXPECT_TRUE(player.isRandomName);
  // An optional field is the exception to the rule for null: here null is a real value and clears
  // "nickname3", while the plain bool above keeps true.
  EXPECT_FALSE(player.nameKey.has_value());

  ReadResult<OnboardingConfig> onboarding = ReadJson<OnboardingConfig>(json, ReadMode::Tolerant);
  ASSERT_TRUE(onboarding.Ok()) << onboarding.error;
  // Two entries go in and one comes out. The null entry is dropped, so index 0 is the object,
  // whose own null leaves Segment empty.
  ASSERT_EQ(onboarding.value->Configs.size(), 1u);
  EXPECT_EQ(onboarding.value->Configs[0].Segment, "");
}

TEST(RecordReading, LenientScalarsAreConverted) {
  // Conversion works even in Exact mode, since the mode governs key matching and not value types.
  // 30.0 is taken as an integer because it has no fraction; 2.5 is refused in the table below.
  ReadResult<Challenge> read = ReadJson<Challenge>(
      R"({"id": "42", "timer": 30.0, "is_soft": "True", "title": 5})", ReadMode::Exact);
  ASSERT_TRUE(read.Ok()) << read.error;
  EXPECT_EQ(read.value->id, 42);
  EXPECT_EQ(read.value->timer, 30);
  EXPECT_TRUE(read.value->is_soft);
  EXPECT_EQ(read.value->title, "5");
}

// The fragment is searched for inside the message, so a row fixes only the part that matters and
// the rest of the wording may change.
struct BadCase {
  const char* name;
  const char* json;
  const char* errorFragment;
};
void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.name;
}

class UnreadableChallenge : public ::testing::TestWithParam<BadCase> {};

TEST_P(UnreadableChallenge, GivesNoValueAndTheReadersMessage) {
  const BadCase& c = GetParam();
  ReadResult<Challenge> read = ReadJson<Challenge>(c.json, ReadMode::Exact);
  EXPECT_FALSE(read.Ok());
  EXPECT_NE(read.error.find(c.errorFragment), std::string::npos) << read.error;
}

// 2147483648 is one more than the largest 32-bit signed integer, so it must be reported and not
// wrapped to a negative id. Empty text counts as a syntax error, unlike the text null, which has
// its own test below.
INSTANTIATE_TEST_SUITE_P(
    Errors, UnreadableChallenge,
    ::testing::Values(BadCase{"Syntax", R"({"id": 1,)", "parse error"},
                      BadCase{"Empty", "", "parse error"},
                      BadCase{"TextForInteger", R"({"id": "seven"})", "'id': expected an integer"},
                      BadCase{"FractionForInteger", R"({"timer": 2.5})", "'timer'"},
                      BadCase{"BeyondInt32", R"({"id": 2147483648})", "out of range"},
                      BadCase{"ObjectForText", R"({"text": {"a": 1}})",
                              "'text': expected a string"},
                      BadCase{"ArrayAtTopLevel", R"([{"id": 1}])", "array"},
                      BadCase{"ScalarAtTopLevel", "5", "expected an object"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RecordReading, ErrorsNameThePathInsideNestedLists) {
  // Indexes in the path count from zero: the bad id sits in the second category, hence
  // categories[1], and in its first challenge. A bool is not converted to an integer, although
  // text such as "42" is.
  ReadResult<ServerResponse> read = ReadJson<ServerResponse>(
      R"({"categories": [{"id": 1}, {"id": 2, "challenges": [{"id": false}]}]})",
      ReadMode::Tolerant);
  EXPECT_FALSE(read.Ok());
  EXPECT_NE(read.error.find("'categories[1].challenges[0].id'"), std::string::npos) << read.error;
}

// A third outcome besides value and error. Code that checks only Ok() cannot tell null from
// unreadable text; the empty error is what separates them.
TEST(RecordReading, JsonNullTextGivesNeitherValueNorError) {
  ReadResult<GameSettings> read = ReadJson<GameSettings>("null", ReadMode::Tolerant);
  EXPECT_FALSE(read.Ok());
  EXPECT_TRUE(read.error.empty());
}

TEST(PersonalizedOrder, TopLevelArrayReadsTolerantly) {
  // An array is refused when a single record is asked for, but is right here because the target is
  // a list. Tolerant matching must also reach the nested records, where "packMainId" fills
  // PackMainId.
  ReadResult<std::vector<PersonalizeCombo>> read = ReadJson<std::vector<PersonalizeCombo>>(
      R"([{"comboid": 4, "SURVEYCHOICE": 2, "packList": [{"packMainId": 12, "order": 1}]}])",
      ReadMode::Tolerant);
  ASSERT_TRUE(read.Ok()) << read.error;
  ASSERT_EQ(read.value->size(), 1u);
  EXPECT_EQ((*read.value)[0].ComboId, 4);
  EXPECT_EQ((*read.value)[0].SurveyChoice, 2);
  ASSERT_EQ((*read.value)[0].PackList.size(), 1u);
  EXPECT_EQ((*read.value)[0].PackList[0].PackMainId, 12);
  EXPECT_EQ((*read.value)[0].PackList[0].Order, 1);
}

// The list is optional, so "not configured" and "configured as no packs" stay two different
// states. Replacing it with a plain list would merge them.
TEST(SoftModeConfigReading, AbsentListDiffersFromEmptyList) {
  EXPECT_FALSE(ReadJson<SoftModeConfig>("{}", ReadMode::Tolerant).value->ExtremePacks);
  ReadResult<SoftModeConfig> empty =
      ReadJson<SoftModeConfig>(R"({"extremePacks": []})", ReadMode::Tolerant);
  // This checks that the optional is set, not that the list has entries, and it guards the
  // dereference on the next line.
  ASSERT_TRUE(empty.value->ExtremePacks);
  EXPECT_TRUE(empty.value->ExtremePacks->empty());
}

}  // namespace
}  // namespace quillora::Models
