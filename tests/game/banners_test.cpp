// Likes and the bottom banners: when the thank-you and tip banners come, what a rating does to
// its card, and the review that reaches the reference content server (or does not).

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/text_label.h"
#include "feedback/review_request.h"
#include "game/game_result.h"
#include "platform/preference_store.h"
#include "tests/game/game_screen_fixture.h"
#include "tests/support/node_boxes.h"
#include "tests/support/port_hold.h"
#include "tools/content-server/content_server.h"

namespace quillora::testing {
namespace {

class BannerTest : public GameScreenTest {
 protected:
  // Runs one of the manager's steps to its end and says whether it showed a banner.
  bool RunsWithBanner(engine::Task task) {
    bool finished = false;
    bool shown = false;
    owner.Start([&, t = std::move(task)]() mutable -> engine::Task {
      co_await t;
      finished = true;
    });
    for (int i = 0; i < 60 * 30 && !finished; ++i) {
      if (!Screen()->Banners().Banners().empty()) shown = true;
      Frames(1);
    }
    EXPECT_TRUE(finished);
    return shown;
  }
  engine::StepOwner owner;
};

TEST_F(BannerTest, ThankYouAtTheFirstSeventhAndThirteenthLike) {
  OpenGame();
  std::vector<int> withBanner;
  for (int like = 1; like <= 14; ++like)
    if (RunsWithBanner(Screen()->Banners().Like(nullptr))) withBanner.push_back(like);
  EXPECT_EQ(withBanner, (std::vector<int>{1, 7, 13}));
  EXPECT_TRUE(log().Has("Like Check Event"));
}

// The card after which the tip comes (over the next card, once that has settled).
TEST_F(BannerTest, TipAfterCardsWithoutARating) {
  struct Row {
    int ratedAt;  // 0: never
    std::vector<int> tips;
  };
  for (const Row& row : {Row{0, {2, 8, 20}}, Row{1, {5, 11, 23}}}) {
    OpenGame();
    BottomBannerManager& banners = Screen()->Banners();
    std::vector<int> tips;
    for (int card = 1; card <= 26; ++card) {
      if (card == row.ratedAt) RunsWithBanner(banners.Like(nullptr));
      banners.NewTurnEvent();  // the card is completed
      banners.CardSettled();   // the next one has settled
      Frames(1);
      if (!banners.Banners().empty()) tips.push_back(card);
      banners.CardGone();
      RunFor(1);
      EXPECT_TRUE(banners.Banners().empty()) << "it left with the card";
    }
    EXPECT_EQ(tips, row.tips) << "rated at " << row.ratedAt;
  }
}

// Cards played without a rating, as a group would: Done always counts the card at once and the
// next spin is ready within the wheel's 0.3 s reset, also where the tip comes; a tip shown
// leaves the card's Done button free and leaves with its card (its long text opened on the
// first one), and its countdown never shows more than the seconds it has.
TEST_F(BannerTest, ABannerNeverHoldsTheGame) {
  GameScreen& screen = OpenGame();
  int tips = 0;
  for (int card = 1; card <= 9; ++card) {
    SCOPED_TRACE(::testing::Message() << "card " << card);
    ASSERT_TRUE(UntilSpinReady(card == 1 ? 30 : 1.5)) << "the next turn is ready at once";
    screen.Layout().spinButton->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(
        RunUntil([&] { return screen.Game().Card() && screen.Game().Card()->DoneShown(); }));
    RunFor(0.5);
    std::vector<BottomBanner*> shown = screen.Banners().Banners();
    if (!shown.empty()) {
      ++tips;
      engine::Node* banner = shown.front()->GetNode();
      EXPECT_FALSE(BoxOf(*banner).Overlaps(BoxOf(*screen.Game().Card()->Root()->Find("Done"))))
          << "the tip leaves the card's Done button free";
      if (tips == 1) {
        banner->Find("SeeMore")->GetComponent<engine::Button>()->Click();
        RunFor(2);
      }
      if (engine::Node* count = banner->Find("WheelText"); count && count->ActiveInHierarchy()) {
        EXPECT_LE(count->GetComponent<engine::Text>()->GetText().size(), 2u);
      }
    }
    const int before = GameData::QuestionDone();
    screen.Game().Card()->Root()->Find("Done")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(GameData::QuestionDone(), before + 1) << "Done counts the card at once";
    for (BottomBanner* banner : shown) EXPECT_TRUE(banner->Leaving()) << "it leaves with its card";
    RunFor(1.1);
    EXPECT_TRUE(screen.Banners().Banners().empty());
  }
  EXPECT_EQ(tips, 2) << "the tip came twice in nine cards without a rating";
}

// A thank-you counts its five seconds down on its ring, in whole seconds and a draining fill,
// and leaves when they are over.
TEST_F(BannerTest, AThankYouCountsFiveSecondsDownAndLeaves) {
  OpenGame();
  owner.Start([&]() -> engine::Task { co_await Screen()->Banners().ShowLikeThanks(); });
  Frames(1);
  ASSERT_EQ(Screen()->Banners().Banners().size(), 1u);
  BottomBanner* banner = Screen()->Banners().Banners().front();
  engine::Node* node = banner->GetNode();
  auto count = [&] { return node->Find("WheelText")->GetComponent<engine::Text>()->GetText(); };
  auto fill = [&] { return node->Find("Wheel")->GetComponent<engine::Image>()->FillAmount(); };
  struct Moment {
    double at;  // seconds since the banner came
    const char* count;
    float fill;
  };
  double now = 1.0 / 60;
  for (const Moment& m : {Moment{0.2, "5", 0.96f}, Moment{2.2, "3", 0.56f}, Moment{4.2, "1", 0.16f},
                          Moment{4.8, "0", 0.04f}}) {
    SCOPED_TRACE(m.at);
    RunFor(m.at - now);
    now = m.at;
    EXPECT_EQ(count(), m.count);
    EXPECT_NEAR(fill(), m.fill, 0.02f);
    EXPECT_FALSE(banner->Leaving());
  }
  RunFor(0.3);
  ASSERT_EQ(Screen()->Banners().Banners().size(), 1u);
  EXPECT_TRUE(banner->Leaving()) << "its five seconds are over";
  RunFor(1.1);
  EXPECT_TRUE(Screen()->Banners().Banners().empty());
}

// A tip left alone counts ten seconds down and leaves. "See more" opens its long text and stops
// the countdown: the tip stays while it is read, its ring hidden, until its card goes.
TEST_F(BannerTest, ATipLeavesAfterTenSecondsUnlessItsLongTextIsOpen) {
  for (const bool seeMore : {false, true}) {
    SCOPED_TRACE(seeMore ? "see more" : "left alone");
    OpenGame();
    BottomBannerManager& banners = Screen()->Banners();
    owner.Start([&]() -> engine::Task { co_await banners.ShowNeverLikeBanner(); });
    Frames(1);
    ASSERT_EQ(banners.Banners().size(), 1u);
    BottomBanner* tip = banners.Banners().front();
    engine::Node* node = tip->GetNode();
    EXPECT_FALSE(node->Find("More")->ActiveSelf());
    RunFor(1);
    if (seeMore) {
      node->Find("SeeMore")->GetComponent<engine::Button>()->Click();
      EXPECT_TRUE(node->Find("More")->ActiveSelf());
      EXPECT_FALSE(node->Find("First")->ActiveSelf());
      for (const char* part : {"WheelTrack", "Wheel", "WheelText"})
        EXPECT_FALSE(node->Find(part)->ActiveSelf()) << part;
    }
    RunFor(8.7);
    EXPECT_FALSE(tip->Leaving()) << "within its ten seconds";
    RunFor(0.5);
    EXPECT_EQ(tip->Leaving(), !seeMore);
    if (seeMore) {
      RunFor(5);
      EXPECT_FALSE(tip->Leaving());
      banners.CardGone();
      EXPECT_TRUE(tip->Leaving()) << "it goes with its card";
    }
    RunFor(1);
    EXPECT_TRUE(banners.Banners().empty());
  }
}

TEST_F(BannerTest, FullScreenSendsABannerAway) {
  OpenGame();
  bool finished = false;
  owner.Start([&]() -> engine::Task {
    co_await Screen()->Banners().ShowLikeThanks();
    finished = true;
  });
  Frames(2);
  ASSERT_EQ(Screen()->Banners().Banners().size(), 1u);
  BottomBanner* banner = Screen()->Banners().Banners().front();
  banner->Close();
  EXPECT_TRUE(banner->Leaving());
  RunFor(1.2);
  EXPECT_TRUE(finished) << "closed: it slides away in 1 s and the step ends";
}

TEST_F(BannerTest, ALikeRatesOnceAndCompletesAnUntimedCard) {
  GameScreen& screen = OpenGame();
  ASSERT_TRUE(UntilSpinReady());
  screen.Layout().spinButton->GetComponent<engine::Button>()->Click();
  ASSERT_TRUE(RunUntil([&] { return screen.Game().Card() && screen.Game().Card()->DoneShown(); }));
  GameResult& card = *screen.Game().Card();
  const int before = GameData::QuestionDone();
  card.Root()->Find("LikeButton")->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(card.Root()->Find("LikeButton")->ActiveSelf());
  EXPECT_FALSE(card.Root()->Find("DislikeButton")->ActiveSelf());
  EXPECT_TRUE(log().Has("Like, challenge id : " + std::to_string(card.GetChallenge().id) +
                        ", like : True"));
  ASSERT_TRUE(RunUntil([&] { return GameData::QuestionDone() == before + 1; }, 10));
  const auto events = Events();
  for (const char* e : {"Challenge/Like", "Gameplay/Like", "Challenge/Done"})
    EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
}

// The review reaches the reference server with its path and headers; with the server down
// the game goes on as before.
using ReviewTest = BannerTest;

TEST_F(ReviewTest, ReviewReachesTheServerAndADownServerChangesNothing) {
  TempFolder serverFolder;
  content_server::ServerOptions options;
  options.root = QUILLORA_CONTENT_ROOT_DIR;
  options.port = 0;
  options.dbPath = serverFolder.Path() + "/server.db";
  content_server::ContentServer server(options);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  // A context whose content server is the one just started.
  Context::Parts parts;
  parts.settings.dataDir = dataDir();
  parts.settings.seed = 5;
  parts.settings.contentRoot = server.BaseUrl();
  parts.prefs = std::make_unique<MemoryPreferenceStore>();
  Context::Install(nullptr);
  Context::Install(std::make_unique<Context>(std::move(parts)));

  Models::Challenge challenge;
  challenge.id = 50012;
  CardReview::SendLikeToServer(challenge, true);
  CardReview::SendLikeToServer(challenge, false);
  // The reviews travel in real time; the limit only stops a test that would hang, so a busy
  // machine that serves them slowly does not fail it.
  const std::string reviewOfCard = "api/party/review/50012/";
  auto reviews = [&] {
    std::vector<content_server::SeenRequest> seen;
    for (const auto& r : server.SeenRequests())
      if (r.path.rfind(reviewOfCard, 0) == 0) seen.push_back(r);
    return seen;
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (reviews().size() < 2 && std::chrono::steady_clock::now() < giveUp) {
    engine::Current().RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(reviews().size(), 2u);
  std::vector<std::string> paths;
  for (const auto& r : reviews()) {
    paths.push_back(r.path);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.headers.at("accept"), "application/json");
    EXPECT_EQ(r.headers.at("x-http-method-override"), "POST");
  }
  // Two requests in flight together may reach the server in either order.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"api/party/review/50012/Quillora/bad",
                                             "api/party/review/50012/Quillora/great"}));
  const int port = server.Port();
  server.Stop();
  // Its port stays taken while the game plays, so the reviews meet a refusal, never a server
  // that another test run started there meanwhile.
  PortHold down(port);
  ASSERT_TRUE(down.Held());

  // Server down: a whole game with ratings plays as before.
  PrepareGame();
  OpenGame();
  PlayUntilGameOver({0, 0.5, 0.2, 9});
  ASSERT_NE(Screen()->Game().ClassicGameOver(), nullptr);
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Challenge/Done"), 26);
  EXPECT_GT(std::count(events.begin(), events.end(), "Challenge/Like"), 0);
}

}  // namespace
}  // namespace quillora::testing
