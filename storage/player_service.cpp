/*
 * Moves the roster between the preference store and a remembered list held in the current
 * context's state. Saving and loading stored players both replace that list, and the name check
 * reads it rather than the store. Load or save the roster before asking for a unique name.
 */
#include "storage/player_service.h"

#include <algorithm>

#include "platform/context.h"
#include "platform/text/case_fold.h"
#include "storage/game_data.h"

namespace quillora::PlayerService {
namespace {

struct State {
  std::vector<Models::Player> playerList;
};

PreferenceStore& Prefs() {
  return Context::Current().Prefs();
}

bool NameTaken(std::string_view candidate) {
  const auto& list = PlayerList();
  return std::any_of(list.begin(), list.end(), [&](const Models::Player& p) {
    return text::EqualsIgnoringCase(p.name, candidate);
  });
}

}  // namespace

std::vector<Models::Player>& PlayerList() {
  return Context::Current().State<State>().playerList;
}

std::string ToJson(const std::vector<Models::Player>& players) {
  return Models::WriteJson(players);
}

void SavePlayers(std::vector<Models::Player> playerList) {
  // The text must be made first, because the next line moves the players out of the parameter.
  Prefs().SetString(GameData::kPlayerListKey, ToJson(playerList));
  PlayerList() = std::move(playerList);
}

std::vector<Models::Player> LoadPlayerList() {
  if (!Prefs().HasKey(GameData::kPlayerListKey)) return {};
  const std::string text = Prefs().GetString(GameData::kPlayerListKey);
  std::vector<Models::Player> players;
  if (!text.empty()) {
    std::string error;
    const std::optional<Models::Json> json = Models::ParseJson(text, &error);
    if (!json || !json->is_array() ||
        !Models::ReadJsonValue(*json, players, Models::ReadMode::Exact, &error)) {
      Context::Current().Logger().Write("PlayerList does not read, starting empty: " + error);
      // Clearing drops any players read before the failure, so a partial roster is not handed out.
      players.clear();
    }
  }
  PlayerList() = players;
  return players;
}

std::string GetUniqueName(std::string_view requestedName) {
  if (!NameTaken(requestedName)) return std::string(requestedName);
  // With "Ann" and "ann 1" in the list, a request for "Ann" skips i = 1 and returns "Ann 2".
  for (int i = 1;; ++i) {
    std::string candidate = std::string(requestedName) + " " + std::to_string(i);
    if (!NameTaken(candidate)) return candidate;
  }
}

Models::Player CreatePlayer(std::string_view playerName) {
  return Models::Player(std::string(playerName));
}

}  // namespace quillora::PlayerService
