/*
 * Drives the list in which the group enters its players: it waits for the configuration, builds a
 * row for each stored player, then adds, renames, restyles and removes players as the rows report
 * back. A row and _players share one player object, and a newly opened entry is held as _activeRow
 * and stays out of _players until its text is committed. Changes to listed players made through
 * the rows end in SaveList, which copies them to the game's roster and stores it. Layout,
 * scrolling and the warning run as coroutines, and keyboard reports are acted on only while
 * _listening is set.
 */
#include "players/player_ui.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "analytics/ua_manager.h"
#include "config/remote_config_keys.h"
#include "config/remote_services_manager.h"
#include "engine/engine.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/scroll_view.h"
#include "engine/tasks/awaiters.h"
#include "models/player_identity.h"
#include "platform/context.h"
#include "players/keyboard_manager.h"
#include "players/player_item.h"
#include "storage/game_data.h"
#include "storage/player_service.h"
#include "storage/roster_storage.h"
#include "ui/orientation.h"

namespace quillora {
namespace {
namespace tw = engine::node_tweens;
using engine::Ease;

// Cuts white space at both ends and keeps it inside. For "  Ann " first is 2 and last is 4, so
// three characters from index 2 remain; text of nothing but white space gives an empty string,
// which CommitRow treats as a blank entry.
std::string Trim(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

std::string Lower(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

void SendPlayerEvent(std::string_view action) {
  UAManager::SendCustomEvent("Player", {{"actionName", action}});
}

}  // namespace

PlayerUI::PlayerUI(const PlayerListViews& views)
    : topScrollview(views.topScrollview), bottomScrollview(views.bottomScrollview), _views(views) {}

PlayerUI::~PlayerUI() {
  // The coroutines begun with Start use this object, so they are stopped before its members go.
  StopSteps();
}

void PlayerUI::Initialise() {
  // Begin calls this at each start, but the keyboard and orientation handlers below must be
  // registered only once.
  if (_initialised) return;
  _initialised = true;
  // The row template is hidden for good: RelayoutStep skips inactive children, so it takes up no
  // place in the list. The logo and the buttons come back in AnimShowScreen.
  for (const engine::NodeRef& ref : {_views.objNotEnough, _views.child, _views.objLogoAndroid,
                                     _views.objLogoIOS, _views.btnAddPlayer, _views.btnPlayCta})
    if (engine::Node* node = ref.Get()) node->SetActive(false);
  // One logo on every platform.
  if (_views.objLogoAndroid) _views.objLogoAndroid->SetLocalScale(0.0f);
  engine::Node* root = _views.root.Get();
  engine::Node* add = _views.btnAddPlayer.Get();
  if (!root || !add) return;
  _keyboard = root->GetComponentInChildren<KeyboardManager>(true);
  if (!_keyboard) _keyboard = &root->AddComponent<KeyboardManager>();
  // The handlers stay registered; _listening switches them off between Suspend and Resume.
  _keyboard->OnShown([this](float h) {
    if (_listening) KeyboardShown(h);
  });
  _keyboard->OnHidden([this] {
    if (_listening) KeyboardHidden();
  });
  // The button's resting height, to which KeyboardHidden returns it.
  _addButtonY = add->AnchoredPosition().y;
  // A phone turned on its side (or a wide window) puts the buttons beside the list.
  ui::OnOrientation(*root, [this](bool landscape) {
    // The add button's new place wins over a move towards its old one.
    _addButtonMove.Kill();
    // Moves the add button too, so its resting height has to be read again afterwards; otherwise
    // KeyboardHidden would send it back to the height of the other layout.
    ArrangePlayerList(_views, landscape);
    if (engine::Node* button = _views.btnAddPlayer.Get())
      _addButtonY = button->AnchoredPosition().y;
  });
}

void PlayerUI::StartBegin(Models::SegmentType segment) {
  Start([this, segment]() -> engine::Task { co_await Begin(segment); });
}

// The order matters: the views are prepared first, the configuration decides between typed and
// proposed names, and the stored roster is loaded before rows are built from it. Only after the
// entrance animation does a list of at most one player open an entry.
engine::Task PlayerUI::Begin(Models::SegmentType segment) {
  Initialise();
  _segment = segment;
  _begun = true;
  // The configuration service is waited for, but not for ever: a service that never comes up
  // (offline, unavailable) leaves the reads to the built-in backup.
  const double until = Context::Current().Clock().Time() + kConfigWaitSeconds;
  // Ends the wait on whichever comes first, the service being ready or the time limit.
  auto initialised = [until] {
    return RemoteServicesManager::IsInitialized() || Context::Current().Clock().Time() >= until;
  };
  co_await engine::WaitUntil(initialised);

  // Prepared before the last step of this coroutine, which may ask the pool for a nickname through
  // TryAddPlayer.
  _names.CreateNameList();
  _type =
      RemoteServicesManager::GetRemoteString(RemoteConfigKeys::PlayerScreen, "Manual") == "Manual"
          ? PlayerScreenType::Manual
          : PlayerScreenType::AutoName;
  GameData::LoadPreviousPlayerList();
  _listening = true;
  RebuildRows();
  // Set only now because PlayerManager::MayLeaveFor copies this list over the game's roster;
  // before the rows are built that copy would be empty and would wipe the loaded players.
  _rosterShown = true;
  UpdateNotEnough();
  co_await AnimShowScreen();
  if (GameData::Players().size() <= 1) TryAddPlayer();
}

void PlayerUI::RebuildRows() {
  // Collected first, so that destroying rows cannot disturb the walk over the children.
  std::vector<engine::Node*> rows;
  if (engine::Node* parent = _views.parent.Get())
    for (const auto& child : parent->Children())
      if (child.get() != _views.child.Get()) rows.push_back(child.get());
  for (engine::Node* row : rows) row->Destroy();
  _players.clear();
  _activeRow = nullptr;
  // A copy: the colours and emblems assigned here reach the game's roster only with the next
  // SaveList.
  std::vector<Models::Player> roster = GameData::Players();
  Models::AssignIdentities(roster);
  for (const Models::Player& player : roster) {
    // The row and _players hold the same object, so a name or look changed through the row is
    // already in the list when it is saved.
    auto shared = std::make_shared<Models::Player>(player);
    PlayerItem& row = CreateRow(player.name);
    row.Init(shared, false);
    _players.push_back(shared);
  }
  // CreateRow marks each row as the open entry. These rows are finished players, and if the last
  // one stayed marked, TryAddPlayer would focus it instead of adding somebody.
  _activeRow = nullptr;
}

PlayerItem& PlayerUI::CreateRow(const std::string& name) {
  engine::Node* templ = _views.child.Get();
  engine::Node* parent = _views.parent.Get();
  // Both nodes are needed to make a row, and the callers use the returned reference at once, so
  // there is no empty result to hand back.
  if (!templ || !parent)
    throw std::logic_error("player list: its rows' parent or template has gone");
  engine::Node& node = engine::Instantiate(*templ, *parent, true);
  node.SetName(name);
  node.SetActive(true);
  // The row starts off its place and fully transparent; RelayoutStep then finds it out of
  // position, slides it in and fades it up. A row already standing in its place would be skipped
  // there and stay invisible.
  node.SetAnchoredPosition({0, 200});
  node.SetGroupOpacity(0);
  PlayerItem& row = node.AddComponent<PlayerItem>(*this);
  row.Bind();
  // Marks the row as the one open entry until it is committed, removed or, for stored players,
  // cleared by RebuildRows.
  _activeRow = &row;
  ++_rowSerial;
  Relayout();
  return row;
}

void PlayerUI::UpdateNotEnough() {
  if (_views.objNotEnough)
    _views.objNotEnough->SetActive(GameData::Players().size() < static_cast<size_t>(kMinPlayers));
}

engine::Task PlayerUI::AnimShowScreen() {
  Context::Current().Logger().Write("Play AnimShowScreen");
  const std::vector<engine::NodeRef> parts = {_views.btnAddPlayer, _views.playerScrollRect,
                                              _views.btnPlayCta};
  engine::Node* logoNode = _views.objLogoAndroid.Get();
  if (!logoNode) co_return;
  if (engine::Node* add = _views.btnAddPlayer.Get()) add->SetActive(true);
  if (engine::Node* play = _views.btnPlayCta.Get()) play->SetActive(true);
  engine::Node& logo = *logoNode;
  logo.SetActive(true);
  logo.SetGroupOpacity(1);
  for (const engine::NodeRef& ref : parts)
    if (engine::Node* node = ref.Get()) node->SetGroupOpacity(0);
  // The logo moves and grows for half a second while the other parts stay transparent. The wait of
  // one second below therefore leaves it at rest for about half a second before they fade in.
  tw::MoveAnchoredY(logo, IsOnBoarding ? -350.0f : -250.0f, 0.5);
  tw::ScaleFromTo(logo, glm::vec3(0), glm::vec3(1), 0.5).SetEase(Ease::OutBack, 1.5f);
  co_await engine::Wait(1.0);
  // The fades start together and last equally long, so waiting for the last one covers them all.
  engine::Tween last;
  for (const engine::NodeRef& ref : parts)
    if (engine::Node* node = ref.Get()) last = tw::Fade(*node, 1, 0.5);
  co_await engine::WaitForTween(last);
}

void PlayerUI::Relayout() {
  // One layout per frame, after every change of that frame.
  if (_relayoutPending) return;
  _relayoutPending = true;
  Start([this]() -> engine::Task { co_await RelayoutStep(); });
}

engine::Task PlayerUI::RelayoutStep() {
  co_await engine::EndOfFrame();
  // Cleared before the early exit below, so that a missing node cannot block later layouts, and
  // before the rows are read, so that a change from here on asks for a new one.
  _relayoutPending = false;
  double delay = 0;
  int visible = 0;
  engine::Node* parent = _views.parent.Get();
  engine::Node* scrollRect = _views.playerScrollRect.Get();
  if (!parent || !scrollRect) co_return;
  for (const auto& child : parent->Children()) {
    engine::Node& row = *child;
    // Rows destroyed earlier in the frame may still be among the children; counting them would
    // leave gaps.
    if (!row.ActiveSelf() || row.IsDestroyed()) continue;
    // Counts visible rows only: the first goes to kFirstRowY, the third to kFirstRowY - 2 *
    // kRowPitch.
    const float y = kFirstRowY - kRowPitch * static_cast<float>(visible++);
    const glm::vec2 at = row.AnchoredPosition();
    // A row already in place is left alone and adds no delay, so only moving rows are staggered.
    // The third row to move starts its slide at 0.12 s and its fade at 0.18 s.
    if (std::abs(at.x) < 1e-3f && std::abs(at.y - y) < 1e-3f) continue;
    row.SetAnchoredPosition({0, at.y});
    tw::MoveAnchoredY(row, y, 0.5).SetEase(Ease::OutBack, 1.5f).SetDelay(delay);
    tw::Fade(row, 1, 0.5).SetEase(Ease::InQuad).SetDelay(delay + 0.06);
    delay += 0.06;
  }
  // Uses the final number of rows, not their animated positions: three rows give 3 * kRowPitch +
  // 50 at once, while they are still sliding.
  parent->SetHeight(kRowPitch * static_cast<float>(visible) + 50);
  if (auto* scroll = scrollRect->GetComponent<engine::ScrollView>()) scroll->Refresh();
}

void PlayerUI::ScrollTo(PlayerItem& row) {
  // The latest request wins: a scroll still waiting is dropped, and so are tweens running on the
  // scroll rectangle. The step holds a node reference, not the row, because the row may be deleted
  // during the wait.
  _scroll.StopSteps();
  if (engine::Node* scrollRect = _views.playerScrollRect.Get())
    engine::Current().Tweens().Kill(scrollRect);
  _scroll.Start([this, ref = row.GetNode().Ref()]() -> engine::Task { co_await ScrollStep(ref); });
}

engine::Task PlayerUI::ScrollStep(engine::NodeRef row) {
  // As long as a row's slide, so a new row is close to its final place when its position is read.
  co_await engine::WaitMilliseconds(500);
  engine::Node* node = row.Get();
  engine::Node* scrollRect = _views.playerScrollRect.Get();
  engine::Node* parent = _views.parent.Get();
  auto* scroll = scrollRect ? scrollRect->GetComponent<engine::ScrollView>() : nullptr;
  if (!node || !scroll || !parent) co_return;
  const float viewport = scroll->Viewport().size.y;
  const float content = parent->Size().y;
  // A list shorter than its viewport has nothing to scroll: it stays at the top.
  float target = 1;
  // Scroll position 1 is the top and 0 the bottom; the row is brought to the middle of the
  // viewport. With content 2000, viewport 1000 and a row at -1200 this gives 1 - (1200 - 500) /
  // 1000 = 0.3. A row at -100 gives 1.4, which the clamp below turns into 1. The condition also
  // keeps the divisor above zero.
  if (content > viewport)
    target = 1 - (std::abs(node->AnchoredPosition().y) - viewport / 2) / (content - viewport);
  tw::ScrollVertical(*scrollRect, std::clamp(target, 0.0f, 1.0f), 0.25);
}

void PlayerUI::TryAddPlayer() {
  // One open entry at a time: asking again only returns the focus to it.
  if (_activeRow) {
    _activeRow->FocusInput();
    return;
  }
  if (_players.size() < static_cast<size_t>(kMaxPlayers)) {
    std::shared_ptr<Models::Player> player;
    if (_type == PlayerScreenType::AutoName) {
      std::optional<Models::Player> made = _names.MakeAutoPlayer(GetPlayerList());
      if (!made) return;  // logged by the pool
      player = std::make_shared<Models::Player>(std::move(*made));
    } else {
      player = std::make_shared<Models::Player>(PlayerService::CreatePlayer(""));
    }
    // The new player wears a colour and an emblem nobody on the list has.
    Models::AssignIdentity(*player, GetPlayerList());
    // The player is not put into _players here; CommitRow does that once there is a name. Until
    // then the entry is neither saved nor counted.
    PlayerItem& row = CreateRow(player->name);
    row.Init(player, false);
    row.FocusInput();
    // The screen's list is the game's roster once saved; a player already on it means the
    // entry being added is at least the second.
    if (!_players.empty() && _views.objNotEnough) _views.objNotEnough->SetActive(false);
    return;
  }
  // A second request while the warning shows neither restarts nor prolongs it.
  if (_showingTooMany) return;
  Start([this]() -> engine::Task { co_await WarnTooMany(); });
}

engine::Task PlayerUI::WarnTooMany() {
  _showingTooMany = true;
  if (engine::Node* warning = _views.WarningTooManyPlayers.Get()) {
    warning->SetActive(true);
    tw::FadeFromTo(*warning, 0, 1, 0.2);
  }
  co_await engine::WaitMilliseconds(static_cast<int>(kWarningSeconds * 1000));
  // Looked up again, since the node may have gone during the wait.
  if (engine::Node* warning = _views.WarningTooManyPlayers.Get()) warning->SetActive(false);
  _showingTooMany = false;
}

// Treats certain names as commands. The whole text must match, in any case, so "Icon1" works like
// "icon1". True means the text was used up and CommitRow drops the row; an icon command counts as
// used up even on a device without alternate icons.
bool PlayerUI::RunNameCommand(const std::string& text) {
  Context& ctx = Context::Current();
  const std::string command = Lower(text);
  if (command == "debugger") {
    ctx.Logger().SetConsoleShown(true);
  } else if (command == "debuggeroff") {
    ctx.Logger().SetConsoleShown(false);
  } else if (command == "icon0" || command == "icon1" || command == "icon2") {
    ctx.Logger().Write("Test App Icon : " + text);
    if (ctx.Device().SupportsAlternateIcons())
      ctx.Device().SetAlternateIcon(command == "icon0"   ? ""
                                    : command == "icon1" ? "AppIcon1"
                                                         : "AppIcon2");
  } else {
    return false;
  }
  return true;
}

void PlayerUI::CommitRow(PlayerItem& row, const std::string& text) {
  std::string t = Trim(text);
  row.currentText = t;
  // Applies to a listed player as well: clearing the name during an edit removes the player.
  if (t.empty()) {
    Context::Current().Logger().Write("Delete blank field");
    DeleteRow(row);
    return;
  }
  if (RunNameCommand(t)) {
    DeleteRow(row);
    return;
  }
  row.btnEdit->GetNode().SetActive(true);
  // A name typed over a proposed nickname (or a nickname renamed) is the group's own: the
  // player no longer holds the nickname, which the pool may propose again.
  const auto typedOver = [&row, &t] {
    // An untouched proposal keeps its nickname key. The comparison relies on nameBeforeEdit, which
    // ShowName overwrites, so this has to run before ShowName.
    if (t == row.nameBeforeEdit) return;
    row.GetPlayer()->isRandomName = false;
    row.GetPlayer()->nameKey.reset();
  };
  if (row.isEditing) {
    row.isEditing = false;
    // The edited player is in the list too, so finishing an edit with the old name also lands
    // here: the row is redrawn, with no event and no save. The comparison is exact, so "ann" does
    // not clash with "Ann".
    const bool taken =
        std::any_of(_players.begin(), _players.end(), [&](const auto& p) { return p->name == t; });
    if (taken) {
      row.ShowName(row.nameBeforeEdit, false);
      return;
    }
    SendPlayerEvent("EditPlayer");
    typedOver();
    row.ShowName(t, true);
    SaveList();
    return;
  }
  // Runs before the name is made unique, so that a proposal accepted as it stood still counts as
  // untouched if GetUniqueName alters it.
  typedOver();
  t = PlayerService::GetUniqueName(t);
  SendPlayerEvent("AddPlayer");
  row.ShowName(t, true);
  _players.push_back(row.GetPlayer());
  // Frees the place of the open entry, so that the next TryAddPlayer makes a new row.
  if (_activeRow == &row) _activeRow = nullptr;
  SaveList();
}

void PlayerUI::ChangeLook(PlayerItem& row, bool color) {
  const std::shared_ptr<Models::Player>& player = row.GetPlayer();
  if (!player) return;
  // What the other players wear, left out by object and not by name, so that NextKey can take it
  // into account.
  std::vector<std::string> worn;
  for (const auto& other : _players)
    if (other != player) worn.push_back(color ? other->color : other->avatar);
  if (color)
    player->color = Models::NextKey(Models::PlayerColorKeys(), player->color, worn);
  else
    player->avatar = Models::NextKey(Models::PlayerAvatarKeys(), player->avatar, worn);
  row.ShowLook();
  if (engine::Node* badge = row.GetNode().Find("Badge"))
    engine::node_tweens::PunchScale(*badge, {0.25f, 0.25f, 0}, 0.35, 8, 1);
  // An entry still open is not listed yet; its look is saved when CommitRow adds the player.
  if (std::find(_players.begin(), _players.end(), player) != _players.end()) SaveList();
}

void PlayerUI::ClickDelete(PlayerItem& row) {
  // During an edit the button does nothing; the edit ends through CommitRow. Rows dropped there go
  // straight to DeleteRow and send no DeletePlayer event.
  if (row.isEditing) return;
  SendPlayerEvent("DeletePlayer");
  DeleteRow(row);
}

void PlayerUI::DeleteRow(PlayerItem& row) {
  // Comes first because it still reads the row. It may also open a new entry while the old row
  // exists, which does no harm to the layout, since that waits for the end of the frame.
  RemovePlayer(row);
  row.GetNode().Destroy();
}

void PlayerUI::RemovePlayer(PlayerItem& row) {
  // Must come before TryAddPlayer below, which would otherwise focus the row about to be
  // destroyed.
  if (_activeRow == &row) _activeRow = nullptr;
  const auto& player = row.GetPlayer();
  // Searches for the shared object itself; an entry never committed is not found, and nothing is
  // erased.
  auto it = std::find(_players.begin(), _players.end(), player);
  if (it != _players.end() && (*it)->name == player->name) _players.erase(it);
  if (_players.size() <= 1 && _views.objNotEnough) _views.objNotEnough->SetActive(true);
  // The blank entry cannot be dismissed: with nobody left a new one opens at once.
  if (_players.empty()) TryAddPlayer();
  Relayout();
  SaveList();
}

void PlayerUI::SaveList() {
  // Stores copies, so a later change to a row's player reaches the roster only through another
  // copy.
  GameData::Players() = GetPlayerList();
  PlayerService::SavePlayers(GameData::Players());
}

std::vector<Models::Player> PlayerUI::GetPlayerList() const {
  std::vector<Models::Player> list;
  list.reserve(_players.size());
  for (const auto& p : _players) list.push_back(*p);
  return list;
}

// Reads the rows from the scene, so the open entry is included although _players lacks it.
std::vector<PlayerItem*> PlayerUI::Rows() const {
  std::vector<PlayerItem*> rows;
  engine::Node* parent = _views.parent.Get();
  if (!parent) return rows;
  const engine::Node* templ = _views.child.Get();
  for (const auto& child : parent->Children())
    if (child.get() != templ && !child->IsDestroyed())
      if (auto* row = child->GetComponent<PlayerItem>()) rows.push_back(row);
  return rows;
}

void PlayerUI::ReleaseKeyboard() {
  auto rows = Rows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) (*it)->ReleaseKeyboard();
}

// Also serves as the first start, with the stored segment. Later calls keep the rows as they are
// and only turn the keyboard handling and the notice back on.
void PlayerUI::Resume() {
  if (!_begun) {
    Models::SegmentType segment =
        Models::ParseSegmentType(Context::Current().Prefs().GetString(GameData::kSegmentTypeKey))
            .value_or(Models::SegmentType::None);
    StartBegin(segment);
    return;
  }
  _listening = true;
  if (_views.objNotEnough)
    _views.objNotEnough->SetActive(_players.size() < static_cast<size_t>(kMinPlayers));
}

void PlayerUI::Suspend() {
  if (!_initialised) return;
  // Done while _listening is still set, so that a keyboard hide reported during this call is still
  // handled.
  ReleaseKeyboard();
  _listening = false;
}

void PlayerUI::PlayCTAatOnBoarding() {
  GameData::Players() = GetPlayerList();
  // With too few players an entry is opened or focused instead, and neither the event nor the save
  // below happens.
  if (GameData::Players().size() < static_cast<size_t>(kMinPlayers)) {
    TryAddPlayer();
    return;
  }
  UAManager::SendCustomEvent(
      "Player",
      {{"actionName", "Next"}, {"PlayerCount", static_cast<int32_t>(GameData::Players().size())}});
  GameData::SavePlayerList();
}

void PlayerUI::KeyboardShown(float height) {
  engine::Node* scrollRect = _views.playerScrollRect.Get();
  engine::Node* add = _views.btnAddPlayer.Get();
  auto* scroll = scrollRect ? scrollRect->GetComponent<engine::ScrollView>() : nullptr;
  if (!scroll || !add) return;
  // Where the list and its button must end: 250 above the keyboard's top, measured from the
  // screen's bottom edge, where the keyboard rises from.
  const float bottom = height / screenHeightPixels * _views.referenceHeight + 250;
  // Repeated reports of one height start no new tweens. With the reference height of 1920, a
  // keyboard over 40 % of the screen gives 0.4 * 1920 + 250 = 1018.
  if (_keyboardBottom == bottom) return;
  _keyboardBottom = bottom;
  // The list's own lower edge is above the screen's (over the buttons): its inset is what is
  // left of the keyboard above that edge, and never less than its inset without one.
  float listBottom = 0;
  if (engine::Node* root = _views.root.Get())
    listBottom = scrollRect->WorldCorners()[0].y - root->WorldCorners()[0].y;
  engine::ScrollInsets insets = scroll->Insets();
  insets.top = topScrollview;
  // With bottom at 1018 and the list's edge 540 up, the inset becomes 478. With bottom at 500 the
  // difference is -40, and the normal inset is kept.
  insets.bottom = std::max(bottomScrollview, bottom - listBottom);
  tw::ScrollInsetsTo(*scrollRect, insets, 0.2);
  // The button moves only if its resting place is below that line: from 330 it goes to 1018 - 150
  // = 868. The tween is kept so that a turn of the screen can stop it.
  if (bottom > _addButtonY)
    _addButtonMove = tw::MoveAnchoredY(*add, bottom - _views.addButtonHeight, 0.2);
}

void PlayerUI::KeyboardHidden() {
  Context::Current().Logger().Write("Keyboard Hide.");
  // Forgotten, so that the same keyboard height is acted on when it shows again.
  _keyboardBottom.reset();
  engine::Node* scrollRect = _views.playerScrollRect.Get();
  engine::Node* add = _views.btnAddPlayer.Get();
  auto* scroll = scrollRect ? scrollRect->GetComponent<engine::ScrollView>() : nullptr;
  if (!scroll || !add) return;
  engine::ScrollInsets insets = scroll->Insets();
  insets.top = topScrollview;
  insets.bottom = bottomScrollview;
  tw::ScrollInsetsTo(*scrollRect, insets, 0.2);
  _addButtonMove = tw::MoveAnchoredY(*add, _addButtonY, 0.2);
}

}  // namespace quillora
