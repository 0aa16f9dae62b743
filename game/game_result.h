#pragma once
// GameResult: the challenge card of one turn. It shows the pack icon, the title, the filled-in
// text and, when the text ends with a separate last sentence (a dare's penalty, a trivia
// answer), that sentence on its own banner; a countdown for timed cards; the vote counts and
// the like and dislike buttons; the full-screen landscape view. Done hands the turn back to
// the game flow at once (a banner shown leaves with the card). GameResult::Instance() is the card
// created last.
//
// The card and its parts (the countdown, the trivia banner) are behaviours on the card's nodes:
// when the card's root is destroyed, its steps, its countdown and its wobble stop in that same
// frame and nothing of it runs again; the component itself is freed with its node.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"
#include "engine/tasks/awaiters.h"
#include "engine/tasks/task.h"
#include "feedback/bottom_banner_trivia_manager.h"
#include "game/full_screen_result.h"
#include "game/layout/game_screen_layout.h"
#include "game/screen_orientation_check.h"
#include "game/string_replacer.h"
#include "game/timer.h"
#include "models/category.h"
#include "models/challenge.h"

namespace quillora {

// The tag the group's own challenges wear on their card and under the wheel.
inline constexpr const char* kOwnChallengeTag = "Game/OwnChallenge";

class BottomBannerManager;

// What the card needs from the game screen.
struct CardHost {
  bool enableFullScreen = false;
  std::function<void()> gameDone;
  BottomBannerManager* banners = nullptr;
  ScreenOrientationCheck* orientation = nullptr;
  CardPoses poses;
  // Where the full-screen view is drawn (over the screen's top bar); null: inside the card.
  engine::NodeRef fullScreenLayer;
  // A tap took the turn to this card: it comes in briefly.
  bool brief = false;
  // The entrance is over (called once, in the frame the card settles).
  std::function<void()> settled;
};

class GameResult final : public engine::Behaviour {
 public:
  // Builds a card from its template under `parent`; the card is the behaviour on its root.
  static GameResult& Create(const engine::Node& cardTemplate, engine::Node& parent, CardHost host);
  // Use Create: `root` is the card's fresh copy of the template.
  GameResult(engine::Node& root, CardHost host);
  ~GameResult() override;
  static GameResult* Instance();
  // The card's root is destroyed: its steps stop, its full-screen view goes with it.
  void OnNodeDestroyed() override;

  // Shows `challenge`'s template filled in for `p1`, its body and its last sentence with one set
  // of draws: `draws` (the turn's, which its score counts) or, without them, drawn here.
  void ShowResult(const Models::Category* category, const Models::Challenge& challenge,
                  const std::string& p1, const StringReplacer::CardDraws* draws = nullptr);
  void Done();
  void Like(bool like);
  void OnClickFullScreen();
  void OnClickExitFullScreen();
  void OnScreenOrientationChanged(DeviceOrientation orientation);
  void DoFullScreen(DeviceOrientation orientation);
  void DoExitFullScreen();

  bool IsFullScreen() const { return _isFullScreen; }
  bool Over() const { return _over; }
  // A tap during the entrance completes it (its parts reach their places in kHurrySeconds);
  // false once the card has settled, or when it is already hurrying.
  bool Hurry();
  // The entrance is over: the text is in place and the card's buttons are out.
  bool Settled() const { return _settled; }
  static constexpr double kHurrySeconds = 0.2;
  // False once the card has shrunk away (or its screen is gone).
  bool Shown() const { return bool(_root); }
  bool DoneShown() const;
  engine::Node* Root() const { return _root.Get(); }
  // The card's parts; only while the card is shown.
  Timer& GetTimer() { return *_timer.Get()->GetComponent<Timer>(); }
  BottomBannerTriviaManager& Trivia() {
    return *_trivia.Get()->GetComponent<BottomBannerTriviaManager>();
  }
  FullScreenResult& FullScreen() { return *_fullScreen; }
  const Models::Challenge& GetChallenge() const { return _challenge; }

  // What the card shows, as the players read it.
  std::string BodyText() const;
  std::string LastSentenceText() const;
  bool LastSentenceBannerShown() const;
  bool TriviaBannerShown() const;
  std::string LikeText() const;
  std::string DislikeText() const;

 private:
  engine::Task AnimatePanel(bool hasLastSentence, std::string lastSentenceText);
  // Waits `seconds` of game time, or less once the entrance is hurried.
  engine::UntilWait Pause(double seconds);
  engine::Node* Find(std::string_view name) const;
  Timer* TimerPart() const;
  // Lets go of what lies outside the card (the full-screen view, the orientation watcher).
  void Release();
  void SendCard(const char* action, bool withFullScreen = false);

  CardHost _host;
  // This card's places for its body (the layout arranges each card for what it shows).
  CardPoses _poses;
  engine::NodeRef _root;
  engine::NodeRef _panel;
  engine::NodeRef _tmpChallenge;
  const Models::Category* _category = nullptr;
  Models::Challenge _challenge;
  bool _over = false;
  bool _hasLastSentence = false;
  bool _hurried = false;
  double _hurriedUntil = 0;
  bool _settled = false;
  bool _isFullScreen = false;
  DeviceOrientation _lastOrientation = DeviceOrientation::LandscapeLeft;
  int _orientationListener = 0;
  // The nodes carrying the Timer and the trivia banner.
  engine::NodeRef _timer;
  engine::NodeRef _trivia;
  std::unique_ptr<FullScreenResult> _fullScreen;
};

}  // namespace quillora
