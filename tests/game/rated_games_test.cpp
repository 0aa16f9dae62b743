// Whole games played headless with likes, dislikes and skips at high rates, on the shipped
// packs' timed cards: a rating completes a timed card while its countdown runs, so these games
// are where a card's parts would outlive the card. Every game reaches its game over, and
// nothing of a card (its countdown's events, ticks or vibrations) happens once it has gone.
// The asan preset runs these games under AddressSanitizer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/load_level_data.h"
#include "tests/game/game_screen_fixture.h"

namespace quillora::testing {
namespace {

// Every timed card of the shipped packs (English), as the assembled content tree serves them.
Models::Category TimedCardsPack() {
  Models::Category pack;
  pack.main_category = 90;
  pack.name = "Timed";
  pack.free = true;
  const std::filesystem::path folder =
      std::filesystem::path(QUILLORA_CONTENT_ROOT_DIR) / "v2/challenges/kv/en";
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(file.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto read = Models::ReadJson<ChallengeResponse>(text, Models::ReadMode::Exact);
    if (!read.Ok() || !read.value->challenges) continue;
    for (const auto& challenge : *read.value->challenges)
      if (challenge.timer > 0) pack.challenges.push_back(challenge);
  }
  return pack;
}

class RatedGamesTest : public GameScreenTest {};

TEST_F(RatedGamesTest, GamesWithManyRatingsAndSkipsEndCleanly) {
  const Models::Category timed = TimedCardsPack();
  ASSERT_GE(timed.challenges.size(), 40u) << "the shipped packs' timed cards";
  struct Row {
    int players;
    uint64_t seed;
    int cards;  // completed cards of a game
  };
  for (const Row& row : {Row{5, 7, 26}, Row{8, 108, 36}, Row{2, 31, 26}, Row{10, 4242, 36}}) {
    SCOPED_TRACE(::testing::Message() << row.players << " players, seed " << row.seed);
    GameData::Levels() = {timed};
    GameData::SelectedCategories() = GameData::Levels();
    SetRoster(row.players);
    GameScreen& screen = OpenGame();
    screen.Game().GameplaySettings.SkipWheelEnable = true;
    screen.Game().ShowHideWheelSkip(true);
    _analytics->events.clear();

    // The card on screen, as the events tell it: between its "Open" and its "End".
    const int completed = PlayUntilGameOver({0.3, 0.3, 0.3, row.seed});
    EXPECT_EQ(completed, row.cards);
    ASSERT_NE(screen.Game().ClassicGameOver(), nullptr) << "the game reached its game over";
    int open = -1, timerEvents = 0, ratings = 0;
    for (const auto& e : Recorded()) {
      if (e.name != "Challenge") continue;
      const auto* action = std::get_if<std::string>(e.Find("actionName"));
      const auto* id = std::get_if<int32_t>(e.Find("ChallengeIDs"));
      ASSERT_TRUE(action && id);
      if (*action == "Open") open = *id;
      if (action->rfind("Timer", 0) == 0) {
        ++timerEvents;
        EXPECT_EQ(*id, open) << *action << " of card " << *id << " after it ended";
      }
      if (*action == "Like" || *action == "DisLike") ++ratings;
      if (*action == "End") open = -1;
    }
    EXPECT_GT(timerEvents, row.cards) << "the countdowns ran";
    EXPECT_GT(ratings, row.cards / 3) << "cards were rated";
  }
}

}  // namespace
}  // namespace quillora::testing
