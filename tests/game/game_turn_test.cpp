// Turns on the game screen: fair picks, scores, the events of a turn, skip and double speed,
// ending effects, and a screen that leaves nothing running when it closes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "config/wheel_color_data.h"
#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/mesh.h"
#include "engine/scene/text_label.h"
#include "engine/text/rich_text.h"
#include "game/game_result.h"
#include "storage/text_lookup.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

class GameTurnTest : public GameScreenTest {
 protected:
  void Press(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->GetComponent<engine::Button>()->Click());
  }
  GameManager& Game() { return Screen()->Game(); }
};

// Over 10,000 picks no entry is picked while it is more than once ahead of the least picked.
TEST_F(GameTurnTest, PicksStayFairOverTenThousandTurns) {
  OpenGame();
  int worstAhead = 0, widest = 0;
  for (int turn = 0; turn < 10000; ++turn) {
    const auto before = Game().results;
    int lo = before.front().nbr;
    for (const auto& r : before) lo = std::min(lo, r.nbr);
    const std::string name = Game().GetSelectedPlayer();
    for (const auto& r : before)
      if (r.name == name) worstAhead = std::max(worstAhead, r.nbr - lo);
    int hi = 0, low = Game().results.front().nbr;
    for (const auto& r : Game().results) hi = std::max(hi, r.nbr), low = std::min(low, r.nbr);
    widest = std::max(widest, hi - low);
  }
  EXPECT_LE(worstAhead, 1);
  EXPECT_LE(widest, 2);
  std::printf(
      "[ fairness ] 10000 picks: picked entry at most %d ahead of the least picked; "
      "widest spread %d\n",
      worstAhead, widest);
}

TEST_F(GameTurnTest, TwoPlayersAfterATwiceChosenEntryOnlyTheOthersComeUp) {
  SetRoster(2);
  OpenGame();
  std::map<std::string, int> seen;
  for (int k = 0; k < 400; ++k) {
    for (auto& r : Game().results) r.nbr = r.name == "Anna" ? 2 : 0;
    ++seen[Game().GetSelectedPlayer()];
  }
  EXPECT_EQ(seen.count("Anna"), 0u);
  EXPECT_GT(seen["Ben"], 150);
  EXPECT_GT(seen[GameData::AllPlayerText()], 150);
}

// Every drawn sip lands on the right lines: the player's own, or every line on a group card;
// a skipped spin's card scores as a spun one does.
TEST_F(GameTurnTest, SipsGoToThePlayerOrToEveryLineOnAGroupCard) {
  for (const double skipRate : {0.0, 0.5}) {
    SCOPED_TRACE(::testing::Message() << "skip rate " << skipRate);
    GameScreen& screen = OpenGame();
    screen.Game().GameplaySettings.SkipWheelEnable = skipRate > 0;
    std::map<std::string, int> expected;
    int groupCards = 0, cards = 0;
    screen.Game().onCardShown = [&](const GameManager::ShownCard& card) {
      ++cards;
      if (card.player == GameData::AllPlayerText()) {
        ++groupCards;
        for (const auto& r : screen.Game().results) expected[r.name] += card.sips;
      } else {
        expected[card.player] += card.sips;
      }
      EXPECT_GE(card.sips, 1);
      EXPECT_LE(card.sips, 4);
    };
    AutoplayOptions options;
    options.skipRate = skipRate;
    PlayUntilGameOver(options);
    EXPECT_EQ(cards, 26);
    EXPECT_GT(groupCards, 0);
    for (const auto& r : screen.Game().results) EXPECT_EQ(r.strike, expected[r.name]) << r.name;
  }
}

// A card is filled in once, with the sips its score counts, and names show as typed: a player
// named "{sips}" reads "{sips}" on the card, not a number, and its banner names the score's
// sips too (each part used to be filled in again with sips of its own).
TEST_F(GameTurnTest, ACardIsFilledInOnceAndNamesShowAsTyped) {
  GameData::Players() = {Models::Player("{sips}"), Models::Player("<b>{Player2}")};
  GameScreen& screen = OpenGame();
  int checked = 0;
  screen.Game().onCardShown = [&](const GameManager::ShownCard& card) {
    const GameResult* shown = screen.Game().Card();
    ASSERT_NE(shown, nullptr);
    const std::string body = engine::StripRichText(shown->BodyText());
    const std::string last = engine::StripRichText(shown->LastSentenceText());
    if (body.find("a secret") == std::string::npos) return;
    SCOPED_TRACE(body + " | " + last);
    const std::string other = card.player == "{sips}" ? "<b>{Player2}" : "{sips}";
    EXPECT_EQ(body, card.player + ", tell " + other + " a secret. ");
    EXPECT_EQ(last.rfind("Or take " + std::to_string(card.sips) + " strike", 0), 0u);
    ++checked;
  };
  PlayUntilGameOver();
  EXPECT_GT(checked, 4);
}

// The unit's rule shows over the wheel at the start of the first game only, until the spin.
TEST_F(GameTurnTest, TheUnitsRuleShowsOnceAtTheFirstGame) {
  OpenGame();
  ASSERT_TRUE(UntilSpinReady());
  engine::Node* note = Screen()->Layout().ruleNote.Get();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->ActiveSelf());
  const engine::Node* text = note->Find("Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetComponent<engine::Text>()->GetText(),
            TextLookup::GetText("Game/Strike rule") + "\n" + TextLookup::GetText("Game/Own pace"));
  Press(Screen()->Layout().spinButton.Get());
  RunFor(1);
  note = Screen()->Layout().ruleNote.Get();
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->ActiveSelf());

  OpenGame();
  ASSERT_TRUE(UntilSpinReady());
  ASSERT_NE(Screen()->Layout().ruleNote.Get(), nullptr);
  EXPECT_FALSE(Screen()->Layout().ruleNote.Get()->ActiveSelf());
}

// One turn's events, in the order the catalogue gives them.
TEST_F(GameTurnTest, EventsOfATurnInOrder) {
  OpenGame();
  ASSERT_TRUE(UntilSpinReady());
  _analytics->events.clear();
  Press(Screen()->Layout().spinButton.Get());
  ASSERT_TRUE(RunUntil([&] { return Game().Card() && Game().Card()->DoneShown(); }));
  Press(Game().Card()->Root()->Find("Done"));
  ASSERT_TRUE(UntilSpinReady());
  const auto events = Events();
  std::vector<std::string> expected = {"Challenge/Spin", "Wheel/Spin",    "Challenge/Open",
                                       "Challenge/Done", "Challenge/End", "GameProgress/Open",
                                       "Wheel/Open"};
  // With the speed button offered, the spin also says at which speed it went.
  if (Game().GameplaySettings.FastForwardEnable)
    expected.insert(expected.begin() + 2, "Wheel/Speed1x");
  EXPECT_EQ(events, expected);
  // The card parameters ride along.
  const AnalyticsEvent& spin = Recorded().front();
  for (const char* name : {"PlayerCount", "ChallengeIDs", "PackID", "TypeID", "PackSelectionType",
                           "SessionCount", "PlayingLanguage"})
    EXPECT_NE(spin.Find(name), nullptr) << name;
}

TEST_F(GameTurnTest, SkipShowsTheCardAQuarterSecondLaterWithoutNameOrEffect) {
  OpenGame();
  Game().GameplaySettings.SkipWheelEnable = true;
  Game().ShowHideWheelSkip(true);
  ASSERT_TRUE(UntilSpinReady());
  _analytics->events.clear();
  Press(Screen()->Layout().skipButton.Get());
  Frames(14);
  EXPECT_EQ(Game().Card(), nullptr) << "not before 0.25 s";
  Frames(1);
  ASSERT_NE(Game().Card(), nullptr) << "15 frames: 0.25 s";
  EXPECT_FALSE(Screen()->Layout().namePanel->ActiveSelf());
  RunFor(4);
  EXPECT_TRUE(Screen()->Endings().Played().empty());
  const auto events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "Wheel/Skip"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "Challenge/Spin"), events.end());
  EXPECT_TRUE(log().Has("Skip wheel spinning, show result"));
}

// The skip button shows while the wheel's intro still runs; a skip then has no turn to skip:
// no card (a skip shows its card 0.25 s later), no events. The first drawn turn skips.
TEST_F(GameTurnTest, SkipBeforeTheFirstTurnIsDrawnDoesNothing) {
  for (double at : {0.0, 1.1, 1.45}) {
    SCOPED_TRACE(::testing::Message() << "skip " << at << " s after the screen opened");
    OpenGame();
    Game().GameplaySettings.SkipWheelEnable = true;
    Game().ShowHideWheelSkip(true);
    _analytics->events.clear();
    RunFor(at);
    Press(Screen()->Layout().skipButton.Get());
    RunFor(0.4);
    ASSERT_FALSE(Screen()->Layout().spinButton->ActiveSelf()) << "the intro still runs";
    EXPECT_EQ(Game().Card(), nullptr);
    const auto events = Events();
    EXPECT_EQ(std::find(events.begin(), events.end(), "Wheel/Skip"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "Challenge/Open"), events.end());

    ASSERT_TRUE(UntilSpinReady());
    ASSERT_TRUE(Screen()->Layout().skipButton->ActiveSelf()) << "the skip button stays";
    Press(Screen()->Layout().skipButton.Get());
    ASSERT_TRUE(RunUntil([&] { return Game().Card() != nullptr; }, 1));
    EXPECT_NE(Game().Card()->GetChallenge().id, 0) << "the drawn challenge";
    EXPECT_EQ(Game().Card()->GetChallenge().id, Game().currentChallenge.id);
  }
}

// The naming beat reads one of the four English intros, the name where the text has it first
// ("Anna," over "the wheel has spoken!") or last ("All eyes on" over "Anna"); over a dozen
// turns each intro comes up.
TEST_F(GameTurnTest, TheNamingBeatSplitsItsIntroAroundTheName) {
  OpenGame();
  // The intro line by itself, and whether the name comes first (and then carries the comma).
  const std::map<std::string, bool> intros = {
      {"the wheel has spoken!", true}, {"It's your turn,", false},
      {"All eyes on", false},          {"you're up!", true},
      {"here we go!", true},           {"brace yourselves!", true},
      {"the wheel picks you!", true},  {"your turn!", true}};
  std::set<std::string> seen;
  for (int turn = 0; turn < 16; ++turn) {
    SCOPED_TRACE(::testing::Message() << "turn " << turn);
    ASSERT_TRUE(UntilSpinReady());
    Press(Screen()->Layout().spinButton.Get());
    ASSERT_TRUE(RunUntil([&] { return Game().Card() && Game().Card()->DoneShown(); }));
    const std::string intro =
        Screen()->Layout().introLabel->GetComponent<engine::Text>()->GetText();
    const std::string name = Screen()->Layout().nameLabel->GetComponent<engine::Text>()->GetText();
    const auto found = intros.find(intro);
    ASSERT_NE(found, intros.end()) << "\"" << intro << "\"";
    seen.insert(intro);
    EXPECT_NE(name.find(Game().currentPlayer), std::string::npos) << name;
    EXPECT_EQ(!name.empty() && name.back() == ',', found->second) << name;
    RunFor(0.5);
    Press(Game().Card()->Root()->Find("Done"));
    RunFor(1.1);
  }
  // The fourth of either set came too.
  EXPECT_TRUE(seen.count("you're up!") || seen.count("your turn!")) << seen.size() << " seen";
  EXPECT_GE(seen.size(), 6u);
}

// A pack's colours reach the wheel: the ring takes its ring colour, the group's slice its dark
// one, the players' slices its three colours in turn.
TEST_F(GameTurnTest, APacksColoursRecolourTheSlicesAndTheRing) {
  GameScreen& screen = OpenGame();
  ASSERT_TRUE(UntilSpinReady());
  Models::Category& category = GameData::SelectedCategories().front();
  const WheelColorLocal& local = WheelColorData::ColorSetFor(category);
  auto colorOf = [](engine::Node& node) {
    return node.GetComponent<engine::MeshRenderer>()->GetMaterial()->color;
  };
  engine::StepOwner owner;
  engine::Node* ring = Screen()->Root().Find("Outter_ring");
  ASSERT_NE(ring, nullptr);
  owner.Start(screen.Game().SetCategoryColor(&category));
  RunFor(2);
  const WheelBuilder& b = screen.Builder();
  const engine::Color players[] = {local.color1, local.color2, local.color3};
  size_t k = 0;
  ASSERT_FALSE(b.transforms.empty());
  for (size_t i = 0; i < b.transforms.size() && i < b.playerNames.size(); ++i) {
    SCOPED_TRACE(b.playerNames[i]);
    const bool group = b.playerNames[i] == GameData::AllPlayerText();
    EXPECT_EQ(colorOf(*b.transforms[i].Get()), group ? local.colorDark : players[k++ % 3]);
  }
  EXPECT_EQ(colorOf(*ring), local.colorRing);
}

TEST_F(GameTurnTest, DoubleSpeedTurnsInOneAndAHalfSeconds) {
  OpenGame();
  Game().GameplaySettings.FastForwardEnable = true;
  Game().ShowHideFastForward(true);
  ASSERT_TRUE(UntilSpinReady());
  Press(Screen()->Layout().speedButton.Get());
  EXPECT_EQ(Screen()->Speed().multiplier, 2);
  _analytics->events.clear();
  const double pressed = ctx().Clock().Time();
  Press(Screen()->Layout().spinButton.Get());
  ASSERT_TRUE(RunUntil([&] { return !Screen()->Layout().backButton->ActiveSelf(); }));
  EXPECT_NEAR(ctx().Clock().Time() - pressed, 0.25 + 1.5, 1.5 / 60);
  EXPECT_DOUBLE_EQ(Screen()->Wheel().LastSpin().turnSeconds, 1.5);
  EXPECT_DOUBLE_EQ(Screen()->Wheel().LastSpin().pinShakeSeconds, 0.5);
  const auto events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "Wheel/Speedup2x"), events.end());
}

// With 4 effects every cycle of 4 plays each once; the manager keeps cycling across turns.
TEST_F(GameTurnTest, EndingEffectsCycleWithoutRepetition) {
  GameScreen& screen = OpenGame();
  RunFor(1.1);
  WheelEndingManager& endings = screen.Endings();
  for (int turn = 0; turn < 16; ++turn) {
    // A pure green no other piece of the effects wears.
    endings.Play(engine::Color{0, 1, 0, 1});
    if (turn < 4) {
      // Each is drawn in light and paper painted for it, and wears the chosen player's colour.
      engine::Node* effect = endings.CurrentEffect();
      ASSERT_NE(effect, nullptr);
      int images = 0, accented = 0;
      for (engine::Image* image : effect->GetComponentsInChildren<engine::Image>(true)) {
        ++images;
        EXPECT_TRUE(image->picture && !image->picture->Empty()) << effect->Name();
        const engine::Color c = image->color;
        accented += c.g > c.r + 0.05f && std::abs(c.r - c.b) < 0.01f;
      }
      EXPECT_GE(images, 8) << effect->Name();
      EXPECT_GT(accented, 0) << effect->Name() << " has nothing in the player's colour";
    }
    RunFor(turn % 2 ? 2.5 : 1.0);  // an effect goes after 2 s, or when the next one starts
  }
  const auto& played = endings.Played();
  ASSERT_EQ(played.size(), 16u);
  for (size_t cycle = 0; cycle < 4; ++cycle) {
    std::set<std::string> names(played.begin() + cycle * 4, played.begin() + cycle * 4 + 4);
    EXPECT_EQ(names.size(), 4u) << "cycle " << cycle;
  }
  RunFor(2.1);
  EXPECT_EQ(endings.CurrentEffect(), nullptr);
  EXPECT_EQ(screen.Layout().effects->ChildCount(), 0u);
}

class EmptyScreen : public engine::Screen {};

TEST_F(GameTurnTest, NothingRunsOnceTheScreenHasClosed) {
  engine::ScreenManager::Current().Register("Level",
                                            [] { return std::make_unique<EmptyScreen>(); });
  GameScreen& screen = OpenGame();
  PlayUntilGameOver({0, 0.3, 0.1, 3});
  ASSERT_NE(screen.Game().ClassicGameOver(), nullptr);
  engine::Node* panel = engine::ScreenManager::Current().CurrentScreen()->Overlays().back();
  Press(panel->Find("Continue"));
  Frames(1);
  EXPECT_EQ(engine::ScreenManager::Current().ActiveScreenName(), "Level");
  EXPECT_TRUE(log().Has("On Destroy"));
  EXPECT_EQ(Engine().Tweens().ActiveCount(), 0u);
  // Only the analytics flushes (app-wide steps) may still wait.
  EXPECT_EQ(Engine().Steps().Waiting(), UAManager::PendingFlushes());
  Frames(600);
  EXPECT_EQ(Engine().Steps().Waiting(), 0u);
}

}  // namespace
}  // namespace quillora::testing
