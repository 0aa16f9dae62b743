#pragma once
// PlayerService keeps the stored roster: the preference "PlayerList" holds it as a JSON array
// of players ({"name", "isRandomName", "nameKey"} each, in roster order). It also remembers the
// list it last saved or loaded, against which new names are made unique.

#include <string>
#include <string_view>
#include <vector>

#include "models/player.h"

namespace quillora::PlayerService {

// The list last saved or loaded (empty until then).
std::vector<Models::Player>& PlayerList();

// Makes `playerList` the remembered list and stores it as the roster.
void SavePlayers(std::vector<Models::Player> playerList);

// The stored roster, also made the remembered list. No stored roster gives an empty list and
// leaves the remembered one as it was; an empty or unreadable text gives an empty list.
std::vector<Models::Player> LoadPlayerList();

// `requestedName`, or "<requestedName> <i>" with the smallest i from 1 on, whichever no player
// of PlayerList() bears (names compared ignoring letter case).
std::string GetUniqueName(std::string_view requestedName);

// A player with a typed name: not from the nickname pool, no pool key.
Models::Player CreatePlayer(std::string_view playerName);

// The JSON text of a roster as "PlayerList" holds it.
std::string ToJson(const std::vector<Models::Player>& players);

}  // namespace quillora::PlayerService
