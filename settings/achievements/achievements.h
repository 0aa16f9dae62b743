#pragma once
// Achievements: lifetime milestones of the app's owner (games finished, challenges played,
// millilitres drunk, the best run of consecutive days with an app start). The list is fixed
// here; whether an entry is reached is decided each time from the totals in the preference
// store (GameData statistics).

#include <cstdint>
#include <string>
#include <vector>

namespace quillora {

class Achievements {
 public:
  enum class AchievementType : int { Game = 0, Challenge = 1, MilliLitre = 2, DaysStreak = 3 };

  struct Achievement {
    std::string id;
    // Localisation term keys of the title, of the goal and of the text once reached.
    std::string name, description, description_reach;
    AchievementType achievementType = AchievementType::Game;
    int32_t value = 0;
    // Icon names: the picture of the achievement and its outline.
    std::string sprite, spriteShadow;

    // The entry's lifetime total is at least `value` (millilitres compared as a floating-point
    // volume); a type outside the four is never reached.
    bool IsAchieved() const;
  };

  // Every achievement, in display order.
  static const std::vector<Achievement>& achievements();

  // The lifetime total an entry of `type` is compared with (0 for an unknown type).
  static double Total(AchievementType type);
};

}  // namespace quillora
