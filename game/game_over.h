#pragma once
// The game-over panels: the players ranked by the sips they were given, most first; the group
// line never shows. GameOver is the classic panel (rows, a scroll for longer lists);
// GameOverManager the animated list whose GameOverPlayerEntry rows slide in one after the
// other. Both build up from the last place to the winner, who gets the fanfare and the
// confetti; level totals share a place (1, 1, 3); both lead to the same game again (the same
// players and packs, "Game"), to a new game with the same players ("Level") or to the player
// screen.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "models/result.h"

namespace quillora {

namespace GameOverRanking {
// Sorts by strike, largest first (lines with equal totals keep no fixed order).
void Rank(std::vector<Models::Result>& results);
// The place of each line of `results` (1, 1, 3 where the first two are level): one more than
// the shown lines with a larger total; the group's line takes no place (0).
std::vector<int> Places(const std::vector<Models::Result>& results);
// "GameOver/Strike" worded for `strike` sips.
std::string StrikeWord(int strike);
// The winner is shown: the fanfare (the sound set's game-over fanfare plays here) and the
// confetti from the panel's emitter over the winner's row.
void CelebrateWinner(engine::Node& panel, engine::Node& winnerRow);
// Seconds between two rows of the build-up, for `rows` rows (shorter for long lists, so the
// whole ranking stands within about two seconds).
double BuildUpStep(int rows);
// The pause before the winner comes, after the others.
inline constexpr double kWinnerPause = 0.45;
}  // namespace GameOverRanking

class GameOver {
 public:
  // The panel is the overlay `node` made from the classic template.
  explicit GameOver(engine::Node& node);
  ~GameOver();
  void Show(std::vector<Models::Result> results);
  void Close();
  void Continue();
  void PlayAgain();
  // Every row is shown and the winner celebrated.
  bool BuiltUp() const { return _builtUp; }
  // A tap on the panel (not on its buttons) while the ranking builds up: the rest of it comes
  // at once, the winner's moment included.
  void HurryBuildUp();

  engine::Node* Container() const { return _container.Get(); }
  // The rows added, in display order (while the panel is shown).
  std::vector<engine::Node*> Rows() const;

 private:
  engine::Task BuildUp(bool scrolls);

  engine::NodeRef _node;
  engine::NodeRef _container;
  std::vector<engine::NodeRef> _rows;
  bool _builtUp = false;
  bool _hurried = false;
  // Last, so its steps end before anything they use.
  engine::StepOwner _steps;
};

class GameOverPlayerEntry {
 public:
  explicit GameOverPlayerEntry(engine::Node& node) : _node(node.Ref()) {}
  // `order` counts the shown entries from 0; `place` is the line's place (level totals share);
  // `shownCount` entries are shown in all (the last place slides in first).
  void Setup(const Models::Result& r, int order, int place, int shownCount);
  const Models::Result& playerResult() const { return _result; }
  engine::Node* GetNode() const { return _node.Get(); }

 private:
  engine::NodeRef _node;
  Models::Result _result;
};

class GameOverManager {
 public:
  explicit GameOverManager(engine::Node& node);
  ~GameOverManager();
  void Show(std::vector<Models::Result> results);
  engine::Task InitList();
  void SetToTop();
  void Close();
  void Continue();
  void PlayAgain();

  const std::vector<std::unique_ptr<GameOverPlayerEntry>>& entries() const { return _entries; }

 private:
  engine::NodeRef _node;
  std::vector<Models::Result> _results;
  std::vector<std::unique_ptr<GameOverPlayerEntry>> _entries;
  engine::StepOwner _steps;
};

}  // namespace quillora
