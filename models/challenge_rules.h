#pragma once
// The content rules on a card's numbers, in one place for the content assembler that writes
// the content tree (which refuses the card) and for the app reading what a server serves
// (which leaves the card out): a countdown of at most two minutes (a longer one would hold a
// turn, and the autoplay, for hours) and a minimum of players that a group of 2 to 10 can meet.

#include <optional>
#include <string>
#include <vector>

namespace quillora::Models {

inline constexpr int kMaxTimerSeconds = 120;
inline constexpr int kLowestPlayersMin = 2;
inline constexpr int kHighestPlayersMin = 10;

// Every rule the numbers break, one readable line each; empty when they keep them.
// `playersMin` is nullopt when the card gives none.
inline std::vector<std::string> CardNumberProblems(int timer, std::optional<int> playersMin) {
  std::vector<std::string> problems;
  if (playersMin && (*playersMin < kLowestPlayersMin || *playersMin > kHighestPlayersMin))
    problems.push_back("players_min " + std::to_string(*playersMin) + " is outside " +
                       std::to_string(kLowestPlayersMin) + " to " +
                       std::to_string(kHighestPlayersMin));
  if (timer < 0 || timer > kMaxTimerSeconds)
    problems.push_back("timer " + std::to_string(timer) + " is outside 0 to " +
                       std::to_string(kMaxTimerSeconds) + " seconds");
  return problems;
}

}  // namespace quillora::Models
