#pragma once
// PlayerUI: the player list of the Player screen, also hosted by the onboarding's player page.
// It loads the roster into rows, adds entries (typed or with an automatic nickname), applies
// the rules of a committed name (blank, name commands, unique names, renames), keeps at most
// 10 players, lays the rows out, follows the on-screen keyboard, and saves the roster after
// every change.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "engine/tweens/tween.h"
#include "models/enums.h"
#include "models/player.h"
#include "players/nickname_pool.h"
#include "players/player_layout.h"

namespace quillora {

class PlayerItem;
class KeyboardManager;

enum class PlayerScreenType { Manual = 0, AutoName = 1 };

class PlayerUI : public engine::Component, public engine::StepOwner {
 public:
  static constexpr int kMaxPlayers = 10;
  static constexpr int kMinPlayers = 2;
  static constexpr float kRowPitch = 171;
  static constexpr float kFirstRowY = -98.5f;
  static constexpr double kWarningSeconds = 2.0;
  // Game time the list waits at most for the remote configuration service.
  static constexpr double kConfigWaitSeconds = 10.0;

  explicit PlayerUI(const PlayerListViews& views);
  ~PlayerUI() override;
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }

  // Loads the roster and shows the list (asynchronous; runs as a step of this list).
  engine::Task Begin(Models::SegmentType segment);
  // Starts Begin as a step of this list without waiting for it.
  void StartBegin(Models::SegmentType segment);
  void Resume();
  void Suspend();
  // The onboarding's Next: stores the roster with two players or more, else asks for another.
  void PlayCTAatOnBoarding();
  // Tries to add a player (a new row with its input focused); only one uncommitted row at a
  // time, at most 10 players, the warning otherwise.
  void TryAddPlayer();
  void ClickAdd() { TryAddPlayer(); }
  void AddNewBlankPlayer() { TryAddPlayer(); }
  // Releases every row's keyboard, last row first.
  void ReleaseKeyboard();

  std::vector<Models::Player> GetPlayerList() const;
  int PlayerCount() const { return static_cast<int>(_players.size()); }
  bool HasBegun() const { return _begun; }
  // True once the stored roster is in the list (the configuration can keep it waiting a while).
  bool RosterShown() const { return _rosterShown; }
  Models::SegmentType Segment() const { return _segment; }
  PlayerScreenType TypePlayerScreen() const { return _type; }
  // The rows shown, top to bottom (the uncommitted row included).
  std::vector<PlayerItem*> Rows() const;
  PlayerItem* ActiveRow() const { return _activeRow; }
  bool WarningShowing() const { return _showingTooMany; }
  const PlayerListViews& Views() const { return _views; }

  float topScrollview = 400;
  float bottomScrollview = 550;
  bool IsOnBoarding = false;
  // The screen's height in pixels, against which the keyboard's height is scaled.
  float screenHeightPixels = 1920;

  // --- used by the rows
  void CommitRow(PlayerItem& row, const std::string& text);
  // The row's delete button (ignored while it is being renamed).
  void ClickDelete(PlayerItem& row);
  // The row's badge (another emblem) or its colour dot (another colour): the next one nobody
  // else on the list wears; a committed player's list is saved at once.
  void ChangeLook(PlayerItem& row, bool color);
  void DeleteRow(PlayerItem& row);
  void ScrollTo(PlayerItem& row);
  void Relayout();
  void SaveList();
  // Runs a name command ("debugger", "debuggeroff", "icon0", "icon1", "icon2"); false when the
  // text is none.
  static bool RunNameCommand(const std::string& text);

 private:
  void Initialise();
  void RebuildRows();
  PlayerItem& CreateRow(const std::string& name);
  void RemovePlayer(PlayerItem& row);
  void UpdateNotEnough();
  engine::Task AnimShowScreen();
  engine::Task RelayoutStep();
  engine::Task ScrollStep(engine::NodeRef row);
  engine::Task WarnTooMany();
  void KeyboardShown(float height);
  void KeyboardHidden();

  PlayerListViews _views;
  std::vector<std::shared_ptr<Models::Player>> _players;
  NicknamePool _names;
  PlayerScreenType _type = PlayerScreenType::Manual;
  PlayerItem* _activeRow = nullptr;
  Models::SegmentType _segment = Models::SegmentType::None;
  bool _initialised = false, _begun = false, _listening = false, _showingTooMany = false;
  bool _rosterShown = false;
  bool _relayoutPending = false;
  float _addButtonY = 0;
  engine::Tween _addButtonMove;  // the add button's move out of the keyboard's way and back
  // The bottom inset the shown keyboard last asked for: the keyboard says it is shown again
  // every 0.2 s, and the same height moves nothing.
  std::optional<float> _keyboardBottom;
  KeyboardManager* _keyboard = nullptr;
  engine::StepOwner _scroll;  // the running scroll, stopped by the next one
  uint64_t _rowSerial = 0;
};

}  // namespace quillora
