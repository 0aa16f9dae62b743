#include "settings/achievements/achievements.h"

#include "storage/game_data.h"

namespace quillora {
namespace {

using Type = Achievements::AchievementType;

Achievements::Achievement Entry(std::string id, Type type, int32_t value, std::string icon) {
  const std::string key = "Achievements/" + id;
  return {id,    key + "/Name", key + "/Description", key + "/Reached", type,
          value, icon,          icon + "_outline"};
}

}  // namespace

const std::vector<Achievements::Achievement>& Achievements::achievements() {
  static const std::vector<Achievement> list = {
      Entry("FirstGame", Type::Game, 1, "game"),
      Entry("TenGames", Type::Game, 10, "game"),
      Entry("FiftyGames", Type::Game, 50, "game"),
      Entry("HundredGames", Type::Game, 100, "game"),
      Entry("FiftyChallenges", Type::Challenge, 50, "challenge"),
      Entry("HundredChallenges", Type::Challenge, 100, "challenge"),
      Entry("FiveHundredChallenges", Type::Challenge, 500, "challenge"),
      Entry("ThousandChallenges", Type::Challenge, 1000, "challenge"),
      Entry("HalfLitre", Type::MilliLitre, 500, "drink"),
      Entry("OneLitre", Type::MilliLitre, 1000, "drink"),
      Entry("TenLitres", Type::MilliLitre, 10000, "drink"),
      Entry("ThreeDays", Type::DaysStreak, 3, "streak"),
      Entry("WeekStreak", Type::DaysStreak, 7, "streak"),
      Entry("MonthStreak", Type::DaysStreak, 30, "streak"),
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
