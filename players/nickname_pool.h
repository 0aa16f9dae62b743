#pragma once
// The automatic nicknames of the player screen. The key list (a text resource, one key per
// line) names localisation terms "PlayerNickNames/" + key whose text is the nickname in the
// current language. The list is shuffled once when the screen begins; keys already borne by a
// roster player are never handed out again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/player.h"

namespace quillora {

class NicknamePool {
 public:
  // The built-in text resource that lists the nickname keys.
  static constexpr const char* kKeyListResource = "NicknameKeys";
  static constexpr const char* kTermPrefix = "PlayerNickNames/";

  // Reads the built-in key list and shuffles it.
  void CreateNameList();
  // Splits `keyList` at every line feed and shuffles the keys (each trimmed of white space).
  void CreateNameList(std::string_view keyList);

  // A key that no player of `roster` holds, or the empty text when none is left.
  std::string GetRandomNameKey(const std::vector<Models::Player>& roster);

  // A player named by a free nickname (isRandomName set, nameKey the key), or none after the
  // log line "No more random names available.".
  std::optional<Models::Player> MakeAutoPlayer(const std::vector<Models::Player>& roster);

  const std::vector<std::string>& Keys() const { return _keys; }

 private:
  std::vector<std::string> _keys;
};

}  // namespace quillora
