#pragma once
// The counts of automatic and typed names on the roster that the game reports to analytics.
// The pool is the texts of the terms "PlayerNickNames/nickname0" .. "nickname38" in the
// language active when it was built (at startup).

#include <string>
#include <vector>

namespace quillora::Special {

inline constexpr int kAutoNameCount = 39;

// Empties the pool and fills it with the 39 nickname texts of the current language.
void SetupAutoNameList();
const std::vector<std::string>& AutoNameList();

// Players of GameData::Players() whose name is exactly one of the pool texts, and the others.
int CountPlayerAutoName();
int CountPlayerManualName();

}  // namespace quillora::Special
