#pragma once
// The score line of one wheel entry (a player, or the whole group) during a game. Built by the
// game flow, shown at game over, never stored.

#include <string>

namespace quillora::Models {

struct Result {
  std::string name;
  int nbr = 0;     // times the game chose this entry
  int strike = 0;  // sips given to this entry
};

}  // namespace quillora::Models
