#pragma once
// A player's identity beside the name: a colour and an avatar (a drawn emblem), both named by
// a key that the roster stores ("color", "avatar"). A roster stored before players had them
// reads with empty keys and is shown with what AssignIdentities gives each such player: the
// first colour and the first emblem nobody else on the roster wears, so the group looks apart
// from the start (the player screen stores them with the next change of the list). The
// pictures and the colours themselves are drawn in ui/player_avatar.h.

#include <string>
#include <string_view>
#include <vector>

#include "models/player.h"

namespace quillora::Models {

// The colour keys, one for each player a roster holds, in the order they are handed out.
const std::vector<std::string>& PlayerColorKeys();
// The emblem keys, in the order they are handed out (more than a roster holds).
const std::vector<std::string>& PlayerAvatarKeys();

bool IsPlayerColorKey(std::string_view key);
bool IsPlayerAvatarKey(std::string_view key);

// Gives every player whose colour or avatar is empty or unknown the first one of the list that
// no other player of `roster` has (the list's first when every one is taken). Known keys stay.
void AssignIdentities(std::vector<Player>& roster);
// The same for one player about to join `others`.
void AssignIdentity(Player& player, const std::vector<Player>& others);

// The key after `current` in `keys` that none of `others` wears (after it in a circle; the
// next one when every one is worn), for the player screen's "another colour/emblem".
std::string NextKey(const std::vector<std::string>& keys, std::string_view current,
                    const std::vector<std::string>& worn);

}  // namespace quillora::Models
