#pragma once
// One roster entry. `nameKey` is absent (written as null) for a player whose name is typed
// (never a nickname from the pool, or typed over one).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "models/json_record.h"

namespace quillora::Models {

struct Player {
  Player() = default;
  explicit Player(std::string playerName) : name(std::move(playerName)) {}

  std::string name;
  bool isRandomName = false;
  std::optional<std::string> nameKey;
  // The player's colour and avatar keys (models/player_identity.h); empty in a roster stored
  // before players had them, until they are given one.
  std::string color;
  std::string avatar;

  bool operator==(const Player&) const = default;
};

// The most players a roster holds (the players screen's bound, and the wheel's).
inline constexpr std::size_t kMaxRosterPlayers = 10;

// How many characters of a name are drawn; a longer stored name is cut to that many and "…".
inline constexpr std::size_t kShownNameCharacters = 24;

// `name` as it is drawn: exactly as typed, cut between characters (UTF-8 code points) past
// kShownNameCharacters.
inline std::string ShownName(std::string_view name) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kShownNameCharacters)
      return std::string(name.substr(0, i)) + "\xE2\x80\xA6";
  }
  return std::string(name);
}

template <>
struct RecordFields<Player> {
  using P = Player;
  static constexpr auto fields =
      std::tuple{MakeField("name", &P::name), MakeField("isRandomName", &P::isRandomName),
                 MakeField("nameKey", &P::nameKey), MakeField("color", &P::color),
                 MakeField("avatar", &P::avatar)};
};

}  // namespace quillora::Models
