#include "storage/roster_storage.h"

#include "platform/context.h"
#include "storage/game_data.h"
#include "storage/json_helper.h"
#include "storage/player_service.h"

namespace quillora {
namespace {

// The second older stored form: {"players": [...]}.
struct StoredRoster {
  std::vector<Models::Player> players;
};

}  // namespace

namespace Models {
template <>
struct RecordFields<StoredRoster> {
  static constexpr auto fields = std::tuple{MakeField("players", &StoredRoster::players)};
};
}  // namespace Models

namespace GameData {
namespace {

PreferenceStore& Prefs() {
  return Context::Current().Prefs();
}
Log& Logger() {
  return Context::Current().Logger();
}

void ConvertNameList() {
  const std::string text = Prefs().GetString(kLastPlayerListSavedKey);
  // GetJsonArray adds the wrapper itself, so the stored one is removed first; otherwise the names
  // would sit inside two wrappers and not read as a list.
  const auto names = JsonHelper::GetJsonArray<std::string>(JsonHelper::RemoveArrayText(text));
  Players() = ConvertToPlayerList(names);
  PlayerService::SavePlayers(Players());
  Prefs().DeleteKey(kLastPlayerListSavedKey);
}

void ConvertPlayerObject() {
  const std::string text = Prefs().GetString(kLastPlayerListSaved2Key);
  std::vector<Models::Player> players;
  if (!text.empty()) {
    Models::ReadResult<StoredRoster> read =
        Models::ReadJson<StoredRoster>(text, Models::ReadMode::Exact);
    if (!read.Ok() && !read.error.empty()) {
      // Not JSON at all: there is nothing to convert, and the roster stored under
      // "PlayerList" (if any) is worth more than an empty list in its place.
      Logger().Write("LastPlayerListSaved_2 does not read, dropped: " + read.error);
      // Deleting the key keeps the next load from trying the same text again.
      Prefs().DeleteKey(kLastPlayerListSaved2Key);
      return;
    }
    if (read.value) players = std::move(read.value->players);
    Logger().Write("Loaded " + std::to_string(players.size()) + " players, json : " + text);
    for (const auto& p : players)
      Logger().Write("Loaded player: " + p.name +
                     ", random: " + (p.isRandomName ? "True" : "False"));
  }
  Players() = std::move(players);
  PlayerService::SavePlayers(Players());
  // The old key goes only after the new form is stored, so a stop between the two steps leaves the
  // old form to be converted again.
  Prefs().DeleteKey(kLastPlayerListSaved2Key);
}

}  // namespace

void LoadPreviousPlayerList() {
  if (Prefs().HasKey(kLastPlayerListSavedKey)) ConvertNameList();
  if (Prefs().HasKey(kLastPlayerListSaved2Key)) ConvertPlayerObject();
  if (Prefs().HasKey(kPlayerListKey)) {
    Players() = PlayerService::LoadPlayerList();
    Logger().Write("PlayerCount : " + std::to_string(Players().size()));
    // The players screen takes at most kMaxRosterPlayers, and the wheel has slices for no more;
    // a stored roster past that keeps its first ones, and is stored so.
    if (Players().size() > Models::kMaxRosterPlayers) {
      Logger().Write("The stored roster of " + std::to_string(Players().size()) +
                     " players is cut to its first " + std::to_string(Models::kMaxRosterPlayers));
      Players().resize(Models::kMaxRosterPlayers);
      PlayerService::SavePlayers(Players());
    }
  }
}

std::vector<Models::Player> ConvertToPlayerList(const std::vector<std::string>& names) {
  std::vector<Models::Player> players;
  players.reserve(names.size());
  for (const auto& name : names) players.emplace_back(name);
  return players;
}

void SavePlayerList() {
  PlayerService::SavePlayers(Players());
}

}  // namespace GameData
}  // namespace quillora
