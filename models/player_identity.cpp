/*
 * Hands out colour and emblem keys from two fixed lists whose order decides who gets what. A key
 * counts as known only if it is in its list, so empty and unknown ones are replaced. Assigning a
 * whole roster runs the single-player step over a working copy, then writes the two keys back.
 */
#include "models/player_identity.h"

#include <algorithm>

namespace quillora::Models {
namespace {

bool Contains(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

std::string FirstFree(const std::vector<std::string>& keys, const std::vector<std::string>& worn) {
  for (const std::string& key : keys)
    if (!Contains(worn, key)) return key;
  // Reached when every key is worn, so a repeat is possible; `keys` must not be empty.
  return keys.front();
}

}  // namespace

const std::vector<std::string>& PlayerColorKeys() {
  static const std::vector<std::string> keys = {"coral", "sky",    "gold", "violet", "green",
                                                "pink",  "orange", "teal", "indigo", "lime"};
  return keys;
}

const std::vector<std::string>& PlayerAvatarKeys() {
  static const std::vector<std::string> keys = {"star",   "heart", "moon", "bolt",
                                                "crown",  "gem",   "sun",  "note",
                                                "clover", "flame", "leaf", "spark"};
  return keys;
}

bool IsPlayerColorKey(std::string_view key) {
  return Contains(PlayerColorKeys(), key);
}

bool IsPlayerAvatarKey(std::string_view key) {
  return Contains(PlayerAvatarKeys(), key);
}

void AssignIdentity(Player& player, const std::vector<Player>& others) {
  std::vector<std::string> colors, avatars;
  for (const Player& other : others) {
    // Self is recognised by address, so a separate copy of the player in `others` would count as
    // another wearer.
    if (&other == &player) continue;
    colors.push_back(other.color);
    avatars.push_back(other.avatar);
  }
  if (!IsPlayerColorKey(player.color)) player.color = FirstFree(PlayerColorKeys(), colors);
  if (!IsPlayerAvatarKey(player.avatar)) player.avatar = FirstFree(PlayerAvatarKeys(), avatars);
}

void AssignIdentities(std::vector<Player>& roster) {
  // Players with known keys keep them and count as taken before anyone new is given one.
  std::vector<Player> known;
  for (const Player& p : roster) {
    Player kept = p;
    if (!IsPlayerColorKey(kept.color)) kept.color.clear();
    if (!IsPlayerAvatarKey(kept.avatar)) kept.avatar.clear();
    known.push_back(std::move(kept));
  }
  // Each result stays in `known`, so later players see it: colours "", "coral", "" become "sky",
  // "coral", "gold".
  for (size_t i = 0; i < roster.size(); ++i) {
    AssignIdentity(known[i], known);
    roster[i].color = known[i].color;
    roster[i].avatar = known[i].avatar;
  }
}

std::string NextKey(const std::vector<std::string>& keys, std::string_view current,
                    const std::vector<std::string>& worn) {
  if (keys.empty()) return {};
  const auto at = std::find(keys.begin(), keys.end(), current);
  // An unknown `current` starts at the last index, so the first step wraps to index 0.
  const size_t from = at == keys.end() ? keys.size() - 1 : size_t(at - keys.begin());
  // The last step comes back to `current` itself, which is returned if it is the only key not
  // worn.
  for (size_t step = 1; step <= keys.size(); ++step) {
    const std::string& key = keys[(from + step) % keys.size()];
    if (!Contains(worn, key)) return key;
  }
  return keys[(from + 1) % keys.size()];
}

}  // namespace quillora::Models
