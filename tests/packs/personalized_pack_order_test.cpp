// The pack order personalised by the onboarding's answers, with the rules the app ships and
// with rules that show each condition under which the normal order stays.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "packs/personalized_pack_order.h"
#include "platform/context.h"
#include "storage/game_data.h"
#include "tests/packs/pack_fixture.h"
#include "tests/support/screen_kit.h"
#include "tests/support/test_context.h"

namespace quillora::testing {
namespace {
namespace order = PersonalizedPackOrder;
using nlohmann::json;
using Numbers = std::vector<int>;

json ShippedConfig() {
  std::ifstream in(std::string(QUILLORA_CONTENT_DIR) + "/resources/RemoteConfig.json");
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

class PackOrderTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    engine::Current();
  }
  // The onboarding's stored answers: finished, with `answer`, in the friends segment or not.
  void Answered(int answer, bool friends) {
    ctx().Prefs().SetInt(order::kHadFinishOnboardingKey, 1);
    ctx().Prefs().SetInt(order::kSurveyAnswerKey, answer);
    if (friends)
      ctx().Prefs().SetInt(order::kFinishAtFriendSegmentKey, 1);
    else
      ctx().Prefs().DeleteKey(order::kFinishAtFriendSegmentKey);
  }
  Numbers Reordered() {
    GameData::Levels() = SixPacks();
    order::ReArrangedLevelItemOrder();
    return LevelNumbers();
  }
};

const Numbers kNormal{50, 61, 72, 83, 94, 1020};

TEST_F(PackOrderTest, TheShippedRulesOrderThePacksForEveryAnswerAndSegment) {
  MakeRemoteConfigReady(ShippedConfig());
  const struct {
    int answer;
    bool friends;
    Numbers expected;
  } rows[] = {
      // Each answer of the mood question ("Chill", "Party", "Brainy", "Daring").
      // Couples get the pack made for two first; every combo lists every pack.
      {1, false, {1020, 83, 50, 72, 61, 94}},
      {2, false, {1020, 72, 50, 94, 61, 83}},
      {3, false, {1020, 61, 83, 50, 72, 94}},
      {4, false, {1020, 94, 83, 72, 50, 61}},
      {1, true, {83, 50, 61, 72, 94, 1020}},
      {2, true, {72, 50, 94, 61, 83, 1020}},
      {3, true, {61, 50, 83, 72, 94, 1020}},
      {4, true, {94, 83, 72, 50, 61, 1020}},
      {0, false, kNormal},  // no answer
      {7, true, kNormal},   // no combo for it
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "answer " << row.answer << " friends " << row.friends);
    Answered(row.answer, row.friends);
    EXPECT_EQ(Reordered(), row.expected);
  }
  Answered(7, true);
  Reordered();
  EXPECT_TRUE(log().Has("Selected combo null -- init the normal list"));
}

TEST_F(PackOrderTest, EveryFailedConditionKeepsTheNormalOrder) {
  const json combos = json::parse(R"([{"comboid":1,"surveychoice":1,
      "packlist":[{"PackMainId":1020,"Order":0},{"PackMainId":94,"Order":0}]}])");
  const struct {
    const char* what;
    json config;
    bool finished;
    bool friends;
    Numbers expected;
    const char* logLine;
  } rows[] = {
      {"switched off",
       {{"EnablePersonalizeOrderPack", false}, {"PersonalizePackOrder", combos}},
       true,
       false,
       kNormal,
       "ReArrangedLevel: Not enable personalize"},
      {"onboarding not finished",
       {{"EnablePersonalizeOrderPack", true}, {"PersonalizePackOrder", combos}},
       false,
       false,
       kNormal,
       "no : ONBOARDING_SURVEY_2_ANS, and no : KEY_HadFinishOnBoarding"},
      {"rules in any letter case apply",
       {{"EnablePersonalizeOrderPack", true}, {"PersonalizePackOrder", combos}},
       true,
       false,
       {94, 1020, 50, 61, 72, 83},
       "personalize combo id : 1, count : 2, choice : 1"},
      {"friends with no friends rule",
       {{"EnablePersonalizeOrderPack", true}, {"PersonalizePackOrder", combos}},
       true,
       true,
       kNormal,
       "PersonalizePackOrderFriendSegment, choice : 1"},
      {"an object instead of a list",
       {{"EnablePersonalizeOrderPack", true}, {"PersonalizePackOrder", {{"ComboId", 1}}}},
       true,
       false,
       kNormal,
       "Error parsing -- init the normal list"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Restart();  // a fresh start fetches the configuration of this row
    MakeRemoteConfigReady(row.config);
    if (row.finished) {
      Answered(1, row.friends);
    } else {
      ctx().Prefs().DeleteKey(order::kHadFinishOnboardingKey);
    }
    log().Clear();
    EXPECT_EQ(Reordered(), row.expected);
    EXPECT_TRUE(log().Has(row.logLine)) << row.logLine;
  }
}

TEST_F(PackOrderTest, ARepeatedPackTakesItsFirstSmallestOrderAndTiesKeepTheListOrder) {
  const json combos = json::parse(R"([{"ComboId":3,"SurveyChoice":2,"PackList":[
      {"PackMainId":72,"Order":4},{"PackMainId":72,"Order":0},{"PackMainId":61,"Order":3},
      {"PackMainId":83,"Order":3}]}])");
  MakeRemoteConfigReady({{"EnablePersonalizeOrderPack", true}, {"PersonalizePackOrder", combos}});
  Answered(2, false);
  // 72 -> 0 (the smaller of its two), 61 -> 3 and 83 -> 3 tie with Showtime's own 3.
  EXPECT_EQ(Reordered(), (Numbers{72, 50, 61, 83, 94, 1020}));
  // Running it again on the reordered list changes nothing.
  order::ReArrangedLevelItemOrder();
  EXPECT_EQ(LevelNumbers(), (Numbers{72, 50, 61, 83, 94, 1020}));
}

}  // namespace
}  // namespace quillora::testing
