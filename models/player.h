#pragma once
// One roster entry. `nameKey` is absent (written as null) for a player whose name is typed
// (never a nickname from the pool, or typed over one).

#include <optional>
#include <string>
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

  bool operator==(const Player&) const = default;
};

template <>
struct RecordFields<Player> {
  using P = Player;
  static constexpr auto fields =
      std::tuple{MakeField("name", &P::name), MakeField("isRandomName", &P::isRandomName),
                 MakeField("nameKey", &P::nameKey)};
};

}  // namespace quillora::Models
