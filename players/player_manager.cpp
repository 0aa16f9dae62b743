/*
 * Hosts the player list on its own screen and decides when the group may go on. The constructor
 * builds the views, attaches PlayerUI to their root and wires the buttons; Open then starts the
 * list with the stored segment. Play does not check the number of players itself: it asks for
 * "Level", and MayLeaveFor refreshes the game's roster from the list and refuses while it is too
 * short.
 */
#include "players/player_manager.h"

#include "analytics/ua_manager.h"
#include "engine/scene/button.h"
#include "engine/scene/text_label.h"
#include "engine/screens/screen_manager.h"
#include "platform/context.h"
#include "players/player_layout.h"
#include "players/player_ui.h"
#include "storage/game_data.h"
#include "ui/icons.h"
#include "ui/widgets.h"

namespace quillora {

PlayerManager::PlayerManager() {
  ui::Background(Root());
  PlayerListViews views = BuildPlayerList(Root(), false);
  _list = &views.root->AddComponent<PlayerUI>(views);
  ui::OnClick(*views.btnAddPlayer.Get(), [this] { ClickAdd(); });
  ui::OnClick(*views.btnPlayCta.Get(), [this] { ClickPlay(); });

  // The gear from the icon font: the text fonts have no glyph for it.
  engine::Node& settings = ui::AddIconButton(Root(), "Settings", ui::icons::kSettings,
                                             ui::Anchor::TopRight, {-40, -40}, 120);
  ui::OnClick(settings, [this] { ClickSettings(); });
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
  const std::string saved = Context::Current().Prefs().GetString(GameData::kSegmentTypeKey);
  // Text that does not parse gives None, so the list can start without a stored segment.
  return Models::ParseSegmentType(saved).value_or(Models::SegmentType::None);
}

void PlayerManager::ClickAdd() {
  _list->ClickAdd();
}

void PlayerManager::ReleaseKeyboard() {
  _list->ReleaseKeyboard();
}

bool PlayerManager::MayLeaveFor(std::string_view next) {
  if (next != "Level" || !_list) return true;
  // Until the stored roster is listed there is nobody the group could have entered yet.
  if (!_list->RosterShown()) return false;
  // Copied before counting, so that the check sees the players now listed; an entry still being
  // typed is not among them.
  GameData::Players() = _list->GetPlayerList();
  if (GameData::Players().size() >= static_cast<size_t>(PlayerUI::kMinPlayers)) return true;
  // Puts the focus on the open entry, or tries to open one when there is none.
  _list->TryAddPlayer();
  return false;
}

void PlayerManager::ClickPlay() {
  if (!engine::ScreenManager::Current().LoadScreen("Level")) return;
  // Reached only when the screen change was accepted, so a refused Play reports nothing.
  UAManager::SendCustomEvent(
      "Player",
      {{"actionName", "Play"}, {"PlayerCount", static_cast<int32_t>(GameData::Players().size())}});
  UAManager::SendCustomEvent("Player", {{"actionName", "End"}});
}

void PlayerManager::ClickSettings() {
  engine::ScreenManager::Current().OpenOverlay("Settings");
}

}  // namespace quillora
