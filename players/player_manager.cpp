#include "players/player_manager.h"

#include "analytics/ua_manager.h"
#include "engine/scene/button.h"
#include "engine/scene/image.h"
#include "engine/scene/text_label.h"
#include "engine/screens/screen_manager.h"
#include "platform/context.h"
#include "players/player_layout.h"
#include "players/player_ui.h"
#include "storage/game_data.h"

namespace quillora {

PlayerManager::PlayerManager() {
  engine::Node& background = Root().AddUiChild("Background");
  background.SetSize({1080, 1920});
  background.AddComponent<engine::Image>().color = {0.07f, 0.04f, 0.14f, 1};
  PlayerListViews views = BuildPlayerList(Root(), false);
  _list = &views.root->AddComponent<PlayerUI>(views);
  views.btnAddPlayer->GetComponent<engine::Button>()->AddListener([this] { ClickAdd(); });
  views.btnPlayCta->GetComponent<engine::Button>()->AddListener([this] { ClickPlay(); });

  engine::Node& settings = Root().AddUiChild("Settings");
  settings.SetAnchors({1, 1}, {1, 1});
  settings.SetAnchoredPosition({-100, -100});
  settings.SetSize({120, 120});
  settings.AddComponent<engine::Image>().color = {1, 1, 1, 0.12f};
  auto& glyph = settings.AddUiChild("Icon").AddComponent<engine::Text>("\xE2\x9A\x99");  // gear
  glyph.SetFontSize(72);
  glyph.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  settings.AddComponent<engine::Button>().AddListener([this] { ClickSettings(); });
}

void PlayerManager::Open() {
  if (!_list) _list = Root().GetComponentInChildren<PlayerUI>(true);
  if (!_list) {
    Context::Current().Logger().Write("PlayerManager on '" + Root().Name() +
                                      "' has no PlayerUI assigned.");
    return;
  }
  _list->IsOnBoarding = false;
  UAManager::SendCustomEvent("Player", {{"actionName", "Open"}});
  _list->StartBegin(LoadSavedSegment());
}

Models::SegmentType PlayerManager::LoadSavedSegment() {
  const std::string saved = Context::Current().Prefs().GetString("PLAYERPREFS_SEGMENT_TYPE");
  return Models::ParseSegmentType(saved).value_or(Models::SegmentType::None);
}

void PlayerManager::ClickAdd() {
  _list->ClickAdd();
}

void PlayerManager::ReleaseKeyboard() {
  _list->ReleaseKeyboard();
}

void PlayerManager::ClickPlay() {
  GameData::Players() = _list->GetPlayerList();
  if (GameData::Players().size() < static_cast<size_t>(PlayerUI::kMinPlayers)) {
    _list->TryAddPlayer();
    return;
  }
  UAManager::SendCustomEvent(
      "Player",
      {{"actionName", "Play"}, {"PlayerCount", static_cast<int32_t>(GameData::Players().size())}});
  UAManager::SendCustomEvent("Player", {{"actionName", "End"}});
  engine::ScreenManager::Current().LoadScreen("Level");
}

void PlayerManager::ClickSettings() {
  engine::ScreenManager::Current().OpenOverlay("Settings");
}

}  // namespace quillora
