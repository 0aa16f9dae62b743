// The challenge card: its last-sentence and trivia banners, the countdown with pause, skip and
// the last five seconds, Done pressed twice, the vote numbers, and the full-screen view.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/button.h"
#include "engine/scene/text_label.h"
#include "feedback/bottom_banner_manager.h"
#include "game/game_result.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

class CardTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    OpenGame();
  }
  void TearDown() override {
    Drop();  // before the screen it subscribed to
    GameScreenTest::TearDown();
  }
  void Drop() {
    if (engine::Node* root = cardRoot.Get()) root->Destroy();
    card = nullptr;
  }
  // A card on the open game screen, not through a turn.
  GameResult& Show(Models::Challenge challenge) {
    CardHost host;
    host.gameDone = [this] { ++gameDone; };
    host.banners = &Screen()->Banners();
    host.orientation = &Screen()->Orientation();
    host.enableFullScreen = fullScreen;
    host.poses = Screen()->Layout().cardPoses;
    Drop();
    card = &GameResult::Create(*Screen()->Layout().cardTemplate.Get(),
                               *Screen()->Layout().cards.Get(), host);
    cardRoot = card->GetNode().Ref();
    card->ShowResult(&GameData::SelectedCategories().front(), challenge, "Anna");
    RunFor(1.8);  // the card has settled
    return *card;
  }
  static Models::Challenge Make(std::string text, int timer = 0, int type = 1,
                                std::string over = {}) {
    Models::Challenge c;
    c.id = 4242;
    c.text = std::move(text);
    c.timer = timer;
    c.type_id = type;
    c.text_over = std::move(over);
    return c;
  }
  void Press(std::string_view name) {
    engine::Node* node = card->Root()->Find(name);
    ASSERT_NE(node, nullptr) << name;
    ASSERT_TRUE(node->GetComponent<engine::Button>()->Click()) << name;
  }
  GameResult* card = nullptr;
  engine::NodeRef cardRoot;
  int gameDone = 0;
  bool fullScreen = false;
};

TEST_F(CardTest, LastSentenceGoesOnItsBanner) {
  struct Row {
    const char* text;
    bool banner;
    const char* body;
    const char* last;
  };
  const Row rows[] = {
      {"Tell {Player2} your worst date ever. Refuse and take 2 strikes.", true,
       "Tell %s your worst date ever. ", "Refuse and take 2 strikes."},
      {"Sing a song without any break", false, "Sing a song without any break", ""},
      {"Hop. Refuse and take 1 strike and tell everyone why you refused", false, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    GameResult& c = Show(Make(row.text));
    EXPECT_EQ(c.LastSentenceBannerShown(), row.banner);
    // Only rows with a banner read last, so the other rows may leave it null.
    if (row.banner) {
      EXPECT_EQ(c.LastSentenceText(), row.last);
      // The sentence is moved to the banner, not copied: the body must no longer hold it.
      EXPECT_EQ(c.BodyText().find("Refuse"), std::string::npos);
      EXPECT_NE(c.FullScreen().Content().find("<color=#7CB342>"), std::string::npos);
    }
    EXPECT_TRUE(c.DoneShown());
  }
}

TEST_F(CardTest, TriviaAnswerSitsOnTheTriviaBannerAndRevealingStartsTheTimer) {
  GameResult& c = Show(Make("{Player1}, what is the capital of Australia?", 10, 19, "Canberra"));
  EXPECT_TRUE(c.TriviaBannerShown());
  EXPECT_FALSE(c.LastSentenceBannerShown());
  EXPECT_FALSE(c.GetTimer().isStarted);
  Press("ShowAnswer");
  EXPECT_TRUE(c.Trivia().AnswerIsRevealed);
  EXPECT_TRUE(c.GetTimer().isStarted);
  // A timer the players started already runs on when the answer is shown.
  GameResult& started = Show(Make("{Player1}, what is the capital of Peru?", 10, 19, "Lima"));
  started.GetTimer().Click();
  ASSERT_TRUE(started.GetTimer().isRunning);
  Press("ShowAnswer");
  EXPECT_TRUE(started.GetTimer().isRunning);
  // No answer, or a question shorter than its answer: no banner.
  EXPECT_FALSE(Show(Make("Who?", 0, 19, "The one and only answer")).TriviaBannerShown());
  EXPECT_FALSE(Show(Make("What is the capital of France?", 0, 19, "")).TriviaBannerShown());
}

// The hidden answer's control wobbles to be noticed: a second after the banner starts, then
// every five seconds; revealing the answer stops it, hiding it again shows the control.
TEST_F(CardTest, TheTriviaBannerWobblesOnItsBeatUntilTheAnswerIsShown) {
  GameResult& c = Show(Make("{Player1}, what is the capital of Australia?", 10, 19, "Canberra"));
  ASSERT_TRUE(c.TriviaBannerShown());
  EXPECT_EQ(c.Root()->Find("AnswerText")->GetComponent<engine::Text>()->GetText(), "Canberra");
  engine::Node* panel = c.Root()->Find("PanelT");
  ASSERT_NE(panel, nullptr);
  RunFor(2.5);         // off the beat that began with the card
  c.Trivia().Start();  // again: the beat starts over, once
  const float rest = panel->LocalEulerAngles().z;
  // Whether the panel turned in the frames up to `until` seconds after the start.
  double now = 0;
  auto turned = [&](double until) {
    bool moved = false;
    for (; now < until; now += 1.0 / 60) {
      Frames(1);
      moved = moved || std::abs(panel->LocalEulerAngles().z - rest) > 0.5f;
    }
    return moved;
  };
  struct Span {
    double until;
    bool wobbles;
  };
  for (const Span& span : {Span{0.95, false}, Span{1.7, true}, Span{6.65, false}, Span{7.4, true},
                           Span{11.65, false}, Span{12.4, true}}) {
    EXPECT_EQ(turned(span.until), span.wobbles) << "up to " << span.until << " s";
  }
  Press("ShowAnswer");
  EXPECT_FALSE(c.Trivia().Wobbling());
  EXPECT_FALSE(c.Root()->Find("ShowAnswer")->ActiveSelf());
  EXPECT_GT(c.Root()->Find("Answer")->Opacity(), 0.9f);
  c.Trivia().ClickHideAnswer();
  EXPECT_TRUE(c.Root()->Find("ShowAnswer")->ActiveSelf());
  EXPECT_EQ(c.Root()->Find("Answer")->Opacity(), 0);
}

TEST_F(CardTest, CountdownPausesPopsVibratesAndThenOffersDone) {
  GameResult& c = Show(Make("{Player1}, name ten fruits before the time runs out.", 5));
  Timer& timer = c.GetTimer();
  EXPECT_TRUE(timer.TimerIsActive());
  EXPECT_FALSE(c.DoneShown()) << "a timed card waits for its countdown";
  EXPECT_EQ(timer.Shown(), "5");
  EXPECT_TRUE(timer.HintShown());
  Press("PlayPause");
  EXPECT_EQ(timer.PlayPicture(), timer.sprPause);
  EXPECT_FALSE(timer.HintShown()) << "the running count needs no tap-to-start line";
  const double end = timer.fEnd;
  RunFor(1.5);
  Press("PlayPause");  // pause
  EXPECT_EQ(timer.PlayPicture(), timer.sprPlay);
  RunFor(10);
  Press("PlayPause");  // resume
  EXPECT_NEAR(timer.fEnd - end, 10, 1.0 / 60);
  EXPECT_FALSE(c.DoneShown());
  RunFor(4);
  EXPECT_TRUE(c.DoneShown());
  EXPECT_FALSE(timer.TimerIsActive());
  EXPECT_EQ(device().vibrations, (std::vector<int>{50, 50, 250, 250, 500, 1000}));
  for (const char* action :
       {"TimerGameOpen", "TimerGameTap", "TimerGamePause", "TimerGameResume", "TimerGameSkip"}) {
    const auto events = Events();
    EXPECT_NE(std::find(events.begin(), events.end(), std::string("Challenge/") + action),
              events.end())
        << action;
  }
}

TEST_F(CardTest, SkipOffersDoneAndRestartStartsAfresh) {
  GameResult& c = Show(Make("{Player1}, hold a plank.", 30));
  Press("PlayPause");
  RunFor(3);
  EXPECT_FALSE(c.GetTimer().HintShown());
  Press("Restart");
  EXPECT_FALSE(c.GetTimer().isStarted);
  EXPECT_EQ(c.GetTimer().Shown(), "30");
  EXPECT_TRUE(c.GetTimer().HintShown());
  EXPECT_FALSE(c.DoneShown());
  Press("Skip");
  EXPECT_TRUE(c.DoneShown());
}

TEST_F(CardTest, DonePressedTwiceCompletesTheCardOnce) {
  GameResult& c = Show(Make("{Player1} dances. Refuse and take 1 strike."));
  Press("Done");
  c.Done();
  RunFor(2);
  EXPECT_EQ(gameDone, 1);
  EXPECT_FALSE(cardRoot) << "the card shrinks away";
}

// The tip asks for ratings: a tip that is due waits for a card that has rating buttons (the
// group's own challenge has none) and comes once that card has settled.
TEST_F(CardTest, ADueTipWaitsForACardThatCanBeRated) {
  BottomBannerManager& banners = Screen()->Banners();
  banners.NewTurnEvent();
  banners.NewTurnEvent();  // two cards done without a rating
  ASSERT_TRUE(banners.TipDue());
  Models::Challenge own = Make("{Player1} tells a joke.");
  own.own = true;
  Show(own);
  EXPECT_TRUE(banners.Banners().empty());
  EXPECT_TRUE(banners.TipDue());
  Show(Make("{Player1} sings."));
  EXPECT_EQ(banners.Banners().size(), 1u);
  EXPECT_FALSE(banners.TipDue());
}

TEST_F(CardTest, VoteNumbersFollowTheRatio) {
  Models::Challenge many = Make("x");
  many.liked = 2000;
  many.disliked = 10;
  GameResult& c = Show(many);
  EXPECT_EQ(c.LikeText(), "2.0K");
  EXPECT_EQ(c.DislikeText(), "10");
  Models::Challenge few = Make("x");
  few.liked = 700;
  few.disliked = 200;
  GameResult& d = Show(few);
  // 1,000 and more read "1.2K": to the hundred.
  const std::string shown = d.LikeText();
  const bool thousands = !shown.empty() && shown.back() == 'K';
  const int likes = thousands ? static_cast<int>(std::stod(shown) * 1000) : std::stoi(shown);
  EXPECT_GE(likes, 800);
  EXPECT_LE(likes, 1399);
  if (thousands)
    EXPECT_NEAR(std::stoi(d.DislikeText()), likes / 3.5, 100 / 3.5 + 1) << shown;
  else
    EXPECT_EQ(std::stoi(d.DislikeText()), static_cast<int>(likes / 3.5));
}

TEST_F(CardTest, TurningTheDeviceShowsTheFullScreenView) {
  DeviceOrientation reading = DeviceOrientation::Portrait;
  // The reader looks at the local variable on every call, so changing it and running one frame is
  // enough to turn the device.
  Screen()->Orientation().SetReader([&] { return reading; });
  fullScreen = true;
  GameResult& c = Show(Make("{Player1} tells a joke."));
  reading = DeviceOrientation::LandscapeRight;
  Frames(1);
  EXPECT_TRUE(c.IsFullScreen());
  EXPECT_NEAR(c.FullScreen().GetNode()->LocalEulerAngles().z, 180, 1e-3);
  // Only a clear portrait reading leaves the view; a phone laid flat keeps it.
  reading = DeviceOrientation::FaceUp;
  Frames(1);
  EXPECT_TRUE(c.IsFullScreen()) << "face up changes nothing";
  reading = DeviceOrientation::Portrait;
  Frames(1);
  EXPECT_FALSE(c.IsFullScreen());
  const auto events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "Challenge/FullScreenAuto"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "Challenge/GoBackPortraitAuto"), events.end());
}

}  // namespace
}  // namespace quillora::testing
