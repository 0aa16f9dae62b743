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

// Whether `player`'s name is its nickname, in any language of the table (a roster keeps its
// names across a language change), or that nickname made unique by a number. Without a
// nickname text for its key nothing can be told, and the player stays as stored.
bool StillItsNickname(const Models::Player& player) {
  const LocalizationTable& table = Context::Current().Localization();
  const std::string term = "PlayerNickNames/" + *player.nameKey;
  if (!table.HasTerm(term)) return true;
  for (int i = 0; i < static_cast<int>(table.Languages().size()); ++i) {
    const std::string nickname = table.Text(term, i).value_or(std::string());
    if (nickname.empty()) continue;
    if (player.name == nickname) return true;
    const std::string_view name = player.name;
    if (name.size() > nickname.size() + 1 && name.starts_with(nickname) &&
        name[nickname.size()] == ' ' &&
        std::all_of(name.begin() + nickname.size() + 1, name.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
      return true;
  }
  return false;
}

// Rosters stored before typed names gave their nickname back hold typed names still marked
// as nicknames; they are read as the typed names they are.
void MendTypedOverNicknames(std::vector<Models::Player>& players) {
  for (Models::Player& p : players)
    if (p.isRandomName && p.nameKey && !StillItsNickname(p)) {
      Context::Current().Logger().Write("PlayerList: " + p.name + " is a typed name, not the " +
                                        "nickname " + *p.nameKey);
      p.isRandomName = false;
      p.nameKey.reset();
    }
}

}  // namespace

std::vector<Models::Player>& PlayerList() {
  return Context::Current().State<State>().playerList;
}

std::string ToJson(const std::vector<Models::Player>& players) {
  return Models::WriteJson(players);
}

void SavePlayers(std::vector<Models::Player> playerList) {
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
      players.clear();
    }
  }
  MendTypedOverNicknames(players);
  PlayerList() = players;
  return players;
}

std::string GetUniqueName(std::string_view requestedName) {
  if (!NameTaken(requestedName)) return std::string(requestedName);
  for (int i = 1;; ++i) {
    std::string candidate = std::string(requestedName) + " " + std::to_string(i);
    if (!NameTaken(candidate)) return candidate;
  }
}

Models::Player CreatePlayer(std::string_view playerName) {
  return Models::Player(std::string(playerName));
}

}  // namespace quillora::PlayerService
