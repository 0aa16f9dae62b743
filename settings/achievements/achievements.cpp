#include "settings/achievements/achievements.h"

#include "storage/game_data.h"
#include "ui/icons.h"

namespace quillora {
namespace {

using Type = Achievements::AchievementType;

// `icon`: a symbol of the icon font; the outline picture is the same symbol.
Achievements::Achievement Entry(std::string id, Type type, int32_t value, std::string icon) {
  // The id doubles as the stem of the text keys: "FirstGame" gives "Achievements/FirstGame/Name".
  // Changing an id therefore needs the texts moved too.
  const std::string key = "Achievements/" + id;
  return {id, key + "/Name", key + "/Description", key + "/Reached", type, value, icon, icon};
}

}  // namespace

// Milestones of games played and challenges done; none counts what was drunk, so that the
// list never rewards drinking more (the MilliLitre type stays for stored lists that name it).
const std::vector<Achievements::Achievement>& Achievements::achievements() {
  static const std::vector<Achievement> list = {
      Entry("FirstGame", Type::Game, 1, ui::icons::kCelebration),
      Entry("FiveGames", Type::Game, 5, ui::icons::kCelebration),
      Entry("TenGames", Type::Game, 10, ui::icons::kCelebration),
      Entry("FiftyGames", Type::Game, 50, ui::icons::kCelebration),
      Entry("HundredGames", Type::Game, 100, ui::icons::kCelebration),
      Entry("TwentyFiveChallenges", Type::Challenge, 25, ui::icons::kBolt),
      Entry("FiftyChallenges", Type::Challenge, 50, ui::icons::kBolt),
      Entry("HundredChallenges", Type::Challenge, 100, ui::icons::kBolt),
      Entry("TwoHundredFiftyChallenges", Type::Challenge, 250, ui::icons::kBolt),
      Entry("FiveHundredChallenges", Type::Challenge, 500, ui::icons::kBolt),
      Entry("ThousandChallenges", Type::Challenge, 1000, ui::icons::kBolt),
      Entry("ThreeDays", Type::DaysStreak, 3, ui::icons::kSparkle),
      Entry("WeekStreak", Type::DaysStreak, 7, ui::icons::kSparkle),
      Entry("MonthStreak", Type::DaysStreak, 30, ui::icons::kSparkle),
  };
  return list;
}

double Achievements::Total(AchievementType type) {
  switch (type) {
    case Type::Game:
      return GameData::TotalGamePlayed();
    case Type::Challenge:
      return GameData::TotalChallengesPlayed();
    case Type::MilliLitre:
      return GameData::TotalMillimeters();
    case Type::DaysStreak:
      return GameData::TotalDayStreak();
  }
  return 0;
}

// Meeting the goal exactly counts: ten games reach TenGames. The total is compared unrounded, so
// 499.7 does not reach 500.
bool Achievements::Achievement::IsAchieved() const {
  switch (achievementType) {
    case Type::Game:
    case Type::Challenge:
    case Type::DaysStreak:
      return Total(achievementType) >= value;
    case Type::MilliLitre:
      return GameData::TotalMillimeters() >= static_cast<double>(value);
  }
  return false;
}

}  // namespace quillora
