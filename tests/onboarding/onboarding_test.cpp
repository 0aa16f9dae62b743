// The onboarding views built as the loading screen builds them: page moves with their step
// events, the step bar, the segment and survey answers stored and reported, the player page.

#include <gtest/gtest.h>

#include "analytics/ua_manager.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/opacity_group.h"
#include "onboarding/onboarding_layout.h"
#include "onboarding/onboarding_manager.h"
#include "onboarding/onboarding_progress_bar.h"
#include "onboarding/onboarding_screen_base.h"
#include "onboarding/onboarding_survey_screen.h"
#include "platform/context.h"
#include "platform/recording_analytics_service.h"
#include "players/player_item.h"
#include "players/player_ui.h"
#include "storage/game_data.h"
#include "tests/support/screen_kit.h"
#include "tests/support/test_context.h"

namespace quillora::testing {
namespace {
using Steps = std::vector<std::string>;

// Fixture that builds an onboarding view under a bare holder node and records the analytics events
// it sends. Build comes first in a test; Press then finds buttons by name, Run moves engine time
// on, and Events returns what was recorded and empties the record.
class OnboardingTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    auto service = std::make_unique<RecordingAnalyticsService>();
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
    // UAManager owns the service from then on, and the fixture just reads from it.
    recorded = service.get();
    UAManager::SetService(std::move(service));
    MakeRemoteConfigReady({{"PlayerScreen", "Manual"}});
    holder = engine::Node::NewUi("Holder");
    holder->SetSize({1080, 1920});
  }
  void TearDown() override {
    // The nodes are destroyed while the context they were built in still stands, hence before the
    // base class tears down.
    holder.reset();
    ContextTest::TearDown();
  }
  OnboardingManager& Build(bool withSegment) {
    engine::Node& view =
        withSegment ? BuildSegmentOnboarding(*holder) : BuildClassicOnboarding(*holder);
    return *view.GetComponent<OnboardingManager>();
  }
  void Press(std::string_view name) {
    engine::Node* node = holder->Find(name);
    // A failed ASSERT in a helper returns from the helper alone, so the test goes on after a
    // missing button. The result of Click is dropped as well, so callers check the effect of a
    // press for themselves.
    ASSERT_NE(node, nullptr) << name;
    node->GetComponent<engine::Button>()->Click();
  }
  void Run(double seconds) { engine::Current().RunFor(seconds); }
  // "name/actionName[/Steps]" of the events recorded since the last call.
  Steps Events() {
    Steps out;
    for (const AnalyticsEvent& e : recorded->events) {
      std::string s = e.name;
      if (auto* a = e.Find("actionName")) s += "/" + std::get<std::string>(*a);
      if (auto* step = e.Find("Steps")) s += "/" + std::get<std::string>(*step);
      out.push_back(s);
    }
    // Emptying the record makes each call cover just the events since the previous one, so the
    // calls split a test into stretches.
    recorded->events.clear();
    return out;
  }
  RecordingAnalyticsService* recorded = nullptr;
  std::unique_ptr<engine::Node> holder;
};

TEST_F(OnboardingTest, FriendsWalkForwardAndBackWithTheirStepEventsAndAnswers) {
  OnboardingManager& manager = Build(true);
  OnboardingProgressBarController& bar = *manager.progressBar;
  EXPECT_EQ(bar.Label(), "1/3");
  Run(0.6);
  Press("Friends");
  Press("Friends");  // a second tap of the same visit is ignored
  Run(0.6);
  EXPECT_EQ(manager.CurrentIndex(), 1);
  EXPECT_EQ(manager.SelectedSegment, Models::SegmentType::Friend);
  EXPECT_EQ(bar.Label(), "2/3");
  EXPECT_EQ(bar.SegmentColor(1), bar.colDone);
  EXPECT_EQ(bar.SegmentColor(2), bar.colNotDone);
  EXPECT_EQ(ctx().Prefs().GetString("PLAYERPREFS_SEGMENT_TYPE"), "Friend");
  EXPECT_EQ(ctx().Prefs().GetInt("PLAYERPREFS_FINISH_AT_FRIEND_SEGMENT"), 1);
  EXPECT_FALSE(GameData::IsCouple());

  // Continue waits for both questions of the friends' branch.
  auto* survey = dynamic_cast<OnboardingSurveyScreen*>(manager.CurrentScreen());
  ASSERT_NE(survey, nullptr);
  Press("Continue");
  EXPECT_EQ(manager.CurrentIndex(), 1);
  // Choice names count from 0 and stored answers from 1, so Survey2Choice1 is saved as 2. The
  // second question is answered first here, and the page becomes complete with the other one.
  Press("Survey2Choice1");
  EXPECT_FALSE(survey->IsComplete());
  Press("Survey1Choice1");
  EXPECT_TRUE(survey->IsComplete());
  EXPECT_EQ(ctx().Prefs().GetInt("ONBOARDING_SURVEY_2_ANS"), 2);
  Press("Continue");
  Press("Continue");  // once per visit
  Run(0.6);
  EXPECT_EQ(manager.CurrentIndex(), 2);
  // The repeated taps leave no trace: there is one SegmentFriends/Tap and one
  // Onboarding/End/Question. The two OnboardingSurvey/2 entries are the two questions, both
  // answered with choice 1. On each move the End of the old page comes before the Open of the new
  // one.
  EXPECT_EQ(
      Events(),
      (Steps{"Onboarding/Open/Segment", "SegmentFriends/Tap", "Onboarding/End/Segment",
             "Onboarding/Open/Question", "OnboardingSurvey/2", "OnboardingSurvey/2", "OnlyBoys/Tap",
             "Onboarding/End/Question", "Onboarding/Open/Player", "Player/OpenOnboard"}));

  // Back twice: the segment page comes in from the left and takes a new pick. On the way the
  // survey shows its answers, and Continue takes them as they are.
  Run(1);  // the survey page has slid away and is hidden
  manager.Back();
  Run(0.6);
  EXPECT_TRUE(survey->IsComplete());
  engine::Node* next = holder->Find("Continue");
  EXPECT_TRUE(next->GetComponent<engine::Button>()->IsPressable())
      << "the answers are there but Continue waits for a new tap";
  EXPECT_FLOAT_EQ(next->GetComponent<engine::OpacityGroup>()->alpha, 1.0f) << "drawn greyed";
  manager.Back();
  Run(0.6);
  EXPECT_EQ(manager.CurrentIndex(), 0);
  // Each step back sends Back and End for the page being left, then Open for the page being
  // entered. No survey answer is reported again, since Continue was not pressed.
  EXPECT_EQ(Events(), (Steps{"Onboarding/Back/Player", "Onboarding/End/Player",
                             "Onboarding/Open/Question", "Onboarding/Back/Question",
                             "Onboarding/End/Question", "Onboarding/Open/Segment"}));
  manager.Back();  // nothing before the first page
  EXPECT_EQ(manager.CurrentIndex(), 0);
  // The new pick must undo the old one: the stored segment is overwritten, the friends' finish key
  // is removed and the survey swaps its branches. The friends' answers do not count towards the
  // couple's questions, so the survey is incomplete again.
  Press("Couple");
  Run(0.6);
  EXPECT_EQ(ctx().Prefs().GetString("PLAYERPREFS_SEGMENT_TYPE"), "Couple");
  EXPECT_FALSE(ctx().Prefs().HasKey("PLAYERPREFS_FINISH_AT_FRIEND_SEGMENT"));
  EXPECT_TRUE(GameData::IsCouple());
  EXPECT_FALSE(survey->friendBranch->ActiveSelf());
  EXPECT_TRUE(survey->coupleBranch->ActiveSelf());
  EXPECT_FALSE(survey->IsComplete()) << "the couple's own question is unanswered";
}

TEST_F(OnboardingTest, CouplesAreOneAudienceAndThePlayerPageNeedsTwoPlayers) {
  OnboardingManager& manager = Build(true);
  Run(0.6);
  Press("Couple");
  Run(0.6);
  engine::Node& couple = *holder->Find("CoupleBranch");
  // The search goes through the couple's branch and then the question node, because the friends'
  // branch has Survey2 buttons too and a search from the holder could return one of those.
  couple.Find("TogetherQuestion")->Find("Survey3Choice0")->GetComponent<engine::Button>()->Click();
  couple.Find("MoodQuestion")->Find("Survey2Choice3")->GetComponent<engine::Button>()->Click();
  // The result is dropped on purpose: it clears the events so far, so the next list starts at
  // Continue.
  Events();
  Press("Continue");
  // The answers were tapped before the record was cleared yet show up here, so they are reported
  // on Continue and not on the tap. Choice0 is sent as 1 and Choice3 as 4.
  EXPECT_EQ(Events(), (Steps{"OnboardingSurvey/1", "OnboardingSurvey/4", "OnlyCouples/Tap",
                             "Onboarding/End/Question", "Onboarding/Open/Player"}));
  EXPECT_EQ(ctx().Prefs().GetInt("ONBOARDING_SURVEY_2_ANS"), 4);

  // The player page: Continue with one player opens another entry and stays.
  PlayerUI* list = holder->GetComponentInChildren<PlayerUI>(true);
  // The entry row is not there at once, so frames are run until one is active; the lines below
  // dereference it.
  ASSERT_TRUE(RunFramesUntil([&] { return list->ActiveRow() != nullptr; }));
  EXPECT_TRUE(list->IsOnBoarding);
  EXPECT_EQ(list->Segment(), Models::SegmentType::Couple);
  TypeAndCommit(*list->ActiveRow()->tmpInputField, "Anna");
  Run(0.1);
  Press("Play");
  EXPECT_EQ(manager.CurrentIndex(), 2);
  EXPECT_FALSE(manager.IsCompleted());
  // Play with one player leaves a fresh active row, and the second name is typed into that one.
  ASSERT_NE(list->ActiveRow(), nullptr);
  TypeAndCommit(*list->ActiveRow()->tmpInputField, "Ben");
  Run(0.1);
  Press("Play");
  EXPECT_TRUE(manager.IsCompleted());
  EXPECT_EQ(ctx().Prefs().GetInt(OnboardingManager::kHadFinishOnboardingKey), 1);
  EXPECT_EQ(GameData::Players().size(), 2u);
  const Steps end = Events();
  ASSERT_GE(end.size(), 2u);
  // Just the last two events are compared, so what the player page sends while names are typed
  // does not matter. The size check above keeps end() - 2 inside the list.
  EXPECT_EQ(Steps(end.end() - 2, end.end()), (Steps{"Player/Next", "Onboarding/End/Player"}));
}

TEST_F(OnboardingTest, TheClassicViewAsksTheFriendsQuestionsAndTheBarCountsTwoSteps) {
  OnboardingManager& manager = Build(false);
  // The classic view has no segment page: it opens on the survey, and its bar starts at 1/2
  // instead of 1/3.
  EXPECT_EQ(manager.ScreenCount(), 2);
  EXPECT_EQ(manager.progressBar->TotalSteps(), 2);
  EXPECT_EQ(manager.progressBar->Label(), "1/2");
  auto* survey = dynamic_cast<OnboardingSurveyScreen*>(manager.CurrentScreen());
  ASSERT_NE(survey, nullptr);
  EXPECT_TRUE(survey->friendBranch->ActiveSelf()) << "no segment: the friends' questions";
  // Steps are clamped to 1 through the total: -5 becomes 1 and 99 becomes 2. The total itself has
  // a floor of 1, so 0 gives a bar of one step.
  manager.progressBar->SetStep(-5, false);
  EXPECT_EQ(manager.progressBar->CurrentStep(), 1);
  manager.progressBar->SetStep(99, false);
  EXPECT_EQ(manager.progressBar->CurrentStep(), 2);
  manager.progressBar->SetTotalSteps(0);
  EXPECT_EQ(manager.progressBar->TotalSteps(), 1);
  manager.GoTo(7, false);  // outside the list: ignored
  EXPECT_EQ(manager.CurrentIndex(), 0);
}

}  // namespace
}  // namespace quillora::testing
