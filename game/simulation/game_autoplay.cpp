/*
 * Drives one game by pressing its buttons, at most one stage per Step: a live wheel is dealt with
 * first and ends the step, otherwise the shown card is rated, timed and closed. Presses of spin,
 * skip, rating and Done go through Press, and the counters grow only when it reports a click that
 * took effect.
 */
#include "game/simulation/game_autoplay.h"

#include "engine/scene/button.h"
#include "game/game_result.h"
#include "game/game_screen.h"

namespace quillora {
namespace {
bool Press(engine::Node* node) {
  auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
  return button && button->IsPressable() && button->Click();
}
}  // namespace

GameAutoplay::GameAutoplay(AutoplayOptions options)
    : _options(options), _rng(options.seed ^ 0x9e3779b97f4a7c15ull) {}

void GameAutoplay::Step(GameScreen& screen) {
  GameManager& game = screen.Game();
  GameScreenLayout& layout = screen.Layout();
  if (game.ClassicGameOver() || game.ListGameOver()) return;

  engine::Node* spin = layout.spinButton.Get();
  if (game.spinAvailable && spin && spin->ActiveInHierarchy() &&
      spin->GetComponent<engine::Button>()->IsPressable()) {
    // With a skip rate of 0 no number is drawn here, so the rating rolls keep their sequence.
    const bool skip = _options.skipRate > 0 && _rng.RangeDouble(0, 1) < _options.skipRate &&
                      layout.skipButton && layout.skipButton->ActiveInHierarchy();
    if (skip ? Press(layout.skipButton.Get()) : Press(spin)) ++(skip ? _skips : _spins);
    return;
  }

  GameResult* card = game.Card();
  if (!card || !card->Shown() || card->Over()) return;
  engine::Node* root = card->Root();
  // Rate once the rating buttons are up.
  if (_decidedCard != root->Id()) {
    engine::Node* like = root->Find("LikeButton");
    if (like && like->ActiveInHierarchy()) {
      _decidedCard = root->Id();
      // One roll decides both: with rates 0.5 and 0.2, a roll of 0.6 dislikes and 0.8 leaves the
      // card unrated.
      const double roll = _rng.RangeDouble(0, 1);
      if (roll < _options.likeRate) {
        if (Press(like)) ++_ratings;
      } else if (roll < _options.likeRate + _options.dislikeRate) {
        if (Press(root->Find("DislikeButton"))) ++_ratings;
      }
    }
  }
  Timer& timer = card->GetTimer();
  // A second Click would pause a started countdown, hence the isStarted test.
  if (timer.TimerIsActive() && !timer.isStarted) timer.Click();
  if (card->DoneShown()) Press(root->Find("Done"));
}

}  // namespace quillora
