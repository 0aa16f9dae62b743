// Loading the roster from whatever the preference store holds under "PlayerList" and the two
// older keys it converts. Input: one byte choosing which keys are stored (bit 0 "PlayerList",
// bit 1 "LastPlayerListSaved", bit 2 "LastPlayerListSaved_2"), then their texts in that order,
// NUL-separated. After loading, the older keys are gone and the roster survives being saved
// and loaded again.

#include <string>

#include "fuzz/support/fuzz_support.h"
#include "storage/game_data.h"
#include "storage/player_service.h"
#include "storage/roster_storage.h"

namespace {
using namespace quillora;

std::string Describe(const std::vector<Models::Player>& players) {
  return PlayerService::ToJson(players);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Context& ctx = fuzz::FreshContext();
  const char* keys[] = {GameData::kPlayerListKey, GameData::kLastPlayerListSavedKey,
                        GameData::kLastPlayerListSaved2Key};
  const auto texts = fuzz::Pieces(fuzz::AsText(data + 1, size - 1), 3);
  size_t next = 0;
  for (int k = 0; k < 3; ++k)
    if (data[0] & (1 << k)) ctx.Prefs().SetString(keys[k], texts[next++]);

  GameData::LoadPreviousPlayerList();
  FUZZ_CHECK(!ctx.Prefs().HasKey(GameData::kLastPlayerListSavedKey), "old name list kept");
  FUZZ_CHECK(!ctx.Prefs().HasKey(GameData::kLastPlayerListSaved2Key), "old player object kept");

  const std::vector<Models::Player> loaded = GameData::Players();
  GameData::SavePlayerList();
  const std::vector<Models::Player> again = PlayerService::LoadPlayerList();
  FUZZ_CHECK(again == loaded, "loaded: " + Describe(loaded) + "\nagain: " + Describe(again));
  return 0;
}
