#pragma once
// GameManager runs a game on the game screen: it reads the gameplay settings, sets up the
// score lines and the wheel, and repeats turns. Each turn it picks the wheel entry fairly,
// draws the pack and the challenge, waits for spin (or skip), fills in the text, adds the
// sips to the score, shows the name and an ending effect, shows the card, and on Done
// prepares the next turn or ends the game with the ranking. GameManager::Instance() is the
// live one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/tasks/awaiters.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "game/challenge_selector.h"
#include "game/layout/game_screen_layout.h"
#include "game/string_replacer.h"
#include "models/category.h"
#include "models/challenge.h"
#include "models/game_settings.h"
#include "models/result.h"
#include "wheel/color_set.h"

namespace quillora {

class BottomBannerManager;
class GameOver;
class GameOverManager;
class GameResult;
class ScreenOrientationCheck;
class WheelBuilder;
class WheelController;
class WheelEndingManager;
class WheelFastForwardManager;
class WheelSkipManager;

class GameManager {
 public:
  struct Parts {
    GameScreenLayout* layout = nullptr;
    WheelBuilder* builder = nullptr;
    WheelController* wheel = nullptr;
    WheelFastForwardManager* speed = nullptr;
    WheelSkipManager* skip = nullptr;
    WheelEndingManager* endings = nullptr;
    ChallengeSelector* selector = nullptr;
    BottomBannerManager* banners = nullptr;
    ScreenOrientationCheck* orientation = nullptr;
    // Opens an overlay by name over the game screen; false when there is none of that name.
    std::function<bool(std::string_view)> openOverlay;
  };

  explicit GameManager(Parts parts);
  ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;
  static GameManager* Instance();

  Models::GameSettings GameplaySettings;
  bool EnableFullScreen = false;
  int maxQuestion = 25;
  std::vector<std::string> players;
  std::vector<Models::Result> results;
  std::string currentPlayer;
  Models::Category* currentCategory = nullptr;
  Models::Challenge currentChallenge;
  bool spinAvailable = true;
  std::vector<ColorSet> colorSets;

  // The opening steps of the game screen.
  void Open();
  void PrepareNext();
  std::string GetSelectedPlayer();
  void Spin();
  // The unit's rule (what a sip is, water counts too) over the wheel at the start of the
  // first game on this device, until the first spin.
  void ShowRuleNoteOnce();
  void SkipWheelSpinning();
  engine::Task EndSpin(bool skipNaming);
  void Done();
  void Back();
  void Settings();
  void ShowHideWheelSkip(bool show);
  void ShowHideFastForward(bool show);
  std::string GetWheelActionString() const;
  std::string GetIntroText(bool isAllPlayers);
  engine::Task SetCategoryColor(Models::Category* category);
  void ShowingEndingAnimation();
  void GameOver();
  // The screen is closing: logs "On Destroy", stops the steps and every animation.
  void OnDestroy();

  // Tap to hurry: once the wheel has started, a tap anywhere (the screen's catcher) jumps to the
  // next beat of the turn, each jump still moving briefly: the turn to its stop, the pose to
  // the name, the name (or its ending effect) to the card, the card's entrance to its end. A
  // tap that comes while a jump is still moving is kept for the next beat.
  enum class Beat { None, Spin, Name, MoveOut, Card };
  void Hurry();
  Beat CurrentBeat() const { return _beat; }
  static const char* BeatName(Beat beat);

  bool IsGroupTurn() const;
  // The card of this turn while it is shown (null once it has gone).
  GameResult* Card() const;
  // The game-over panel shown, if any.
  class GameOver* ClassicGameOver() const {
    return _gameOver.get();
  }
  GameOverManager* ListGameOver() const { return _gameOverList.get(); }

  // What the simulation and diagnostics watch: a card shown (with its filled text and sips).
  struct ShownCard {
    std::string player;
    const Models::Category* pack = nullptr;
    Models::Challenge challenge;
    int sips = 0;
    bool skipped = false;
  };
  std::function<void(const ShownCard&)> onCardShown;
  std::function<void()> onGameOver;

 private:
  // Fills the drawn challenge's text for the turn's player; returns the sips the turn adds.
  int FillTextAndScore();
  void AddSips(int sips);
  void ShowButton(const engine::NodeRef& button, bool show, bool enabled, const char* disabledLog);
  void SendWheel(const char* action);
  void SetBeat(Beat beat);
  // Spends the kept taps on the beat under way, as far as it can take them.
  void ApplyTaps();
  // Waits `seconds` of game time, or less when a tap took the turn on to its card.
  engine::UntilWait WaitOrHurried(double seconds);

  Parts _parts;
  // The card's root; the card is the behaviour on it and goes with it.
  engine::NodeRef _card;
  std::unique_ptr<class GameOver> _gameOver;
  std::unique_ptr<GameOverManager> _gameOverList;
  // A turn's player and challenge are drawn and neither spun nor skipped yet: what a skip
  // acts on (the skip button shows while the wheel's intro still runs, before the first draw).
  bool _turnDrawn = false;
  int _lastSips = 0;
  // The turn's card as drawn: its template and what was drawn for it (the card is filled in
  // from these once, with the sips its score counts).
  std::string _cardTemplate;
  StringReplacer::CardDraws _cardDraws;
  bool _lastSkipped = false;
  Beat _beat = Beat::None;
  int _taps = 0;         // taps kept for the next beat that can take them
  bool _toCard = false;  // a tap during the name took the turn on to its card
  bool _destroyed = false;
  // Last, so its steps end before anything they use.
  engine::StepOwner _steps;
};

}  // namespace quillora
