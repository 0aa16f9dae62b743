#pragma once
// The roster operations of GameData: loading the stored roster into GameData::Players()
// (converting the two older stored forms on the way) and saving it back.
//   "LastPlayerListSaved"    the array wrapper holding a list of names
//   "LastPlayerListSaved_2"  an object whose key `players` holds the list of players
// Each older form is converted into "PlayerList" and deleted the first time the roster loads.

#include <string>
#include <vector>

#include "models/player.h"

namespace quillora::GameData {

inline constexpr const char* kLastPlayerListSavedKey = "LastPlayerListSaved";
inline constexpr const char* kLastPlayerListSaved2Key = "LastPlayerListSaved_2";

// Converts any older stored roster, then loads "PlayerList" into Players(). With none of the
// three keys stored, Players() keeps its current value.
void LoadPreviousPlayerList();

// One typed player per name, in order.
std::vector<Models::Player> ConvertToPlayerList(const std::vector<std::string>& names);

// Stores Players() as the roster.
void SavePlayerList();

}  // namespace quillora::GameData
