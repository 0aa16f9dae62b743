/*
 * Builds and runs the two end-of-game ranking panels, GameOver and GameOverManager. Both take the
 * results by value, sort them by strikes, skip the line named as the whole group, and share the
 * helpers for places, rows, buttons and leaving. GameOver creates its rows hidden in Show, and its
 * BuildUp task then reveals them from last place to winner, faster once a tap sets the hurry flag.
 * GameOverManager waits first, then creates entries that each slide in on their own delay. Both
 * finish with CelebrateWinner on the top row, and the buttons log an event and load another
 * screen.
 */
#include "game/game_over.h"

#include <algorithm>

#include "analytics/game_parameters.h"
#include "analytics/ua_manager.h"
#include "engine/engine.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scroll_view.h"
#include "engine/screens/back_action.h"
#include "engine/screens/screen_manager.h"
#include "engine/tasks/awaiters.h"
#include "game/layout/game_over_layout.h"
#include "game/layout/layout_kit.h"
#include "game/string_replacer.h"
#include "storage/game_data.h"
#include "storage/sound.h"
#include "storage/text_lookup.h"
#include "ui/overlay_panel.h"
#include "ui/player_avatar.h"
#include "ui/widgets.h"

namespace quillora {
namespace {
namespace nt = engine::node_tweens;
using engine::Node;

void SendGameOver(const char* action) {
  UAManager::SendCustomEvent(
      "GameOver", {{"actionName", action}, {"PlayerCount", GameParameters::PlayerCount()}});
}

// Two events go out for one press, the button's own action and then "End", both before the screen
// change is asked for.
void Leave(const char* action, const char* screen) {
  SendGameOver(action);
  SendGameOver("End");
  engine::ScreenManager::Current().LoadScreen(screen);
}

// Places a row of the template `rowTemplate` at slot `order` of `container`.
Node& AddSlot(const Node& rowTemplate, Node& container, int order) {
  Node& row = engine::Instantiate(rowTemplate, container);
  row.SetActive(true);
  row.SetLocalScale(1.0f);
  // Anchor and pivot both sit at the top centre, so slot 0 touches the container's top edge and
  // slot 2 hangs two row heights below it.
  row.SetAnchors({0.5f, 1}, {0.5f, 1});
  row.SetPivot({0.5f, 1});
  row.SetAnchoredPosition({0, -order * kGameOverRowHeight});
  return row;
}

// Fills a row for line `r` at `place` (1 for the most sips; level totals share a place).
void FillRow(Node& row, const Models::Result& r, int place, const char* amount, const char* word) {
  // The badge text is one-based while the badge colour index is zero-based: place 1 is coloured as
  // 0. The children for the count and its word are passed by name because the two row templates
  // name them differently.
  layout::SetText(row, "Badge", std::to_string(place));
  if (Node* avatar = row.Find("Avatar")) ui::ShowLook(*avatar, ui::LookOfName(r.name));
  ColourRankBadge(row, place - 1);
  layout::SetText(row, amount, std::to_string(r.strike));
  layout::SetText(row, word, GameOverRanking::StrikeWord(r.strike));
}

// Binds the three buttons; the panel shrinks to fit a screen too small for it (turned wide).
void Bind(Node& node, std::function<void()> close, std::function<void()> next,
          std::function<void()> again) {
  layout::OnClick(node, "Close", std::move(close));
  layout::OnClick(node, "Continue", std::move(next));
  layout::OnClick(node, "PlayAgain", std::move(again));
  // Back leaves as Close does: to the players.
  if (Node* closeButton = node.Find("Close")) engine::BackAction::Press(node, *closeButton);
  // The component is added only when the panel has none, so binding the same node again does not
  // stack a second one.
  if (Node* panel = node.Find("Panel"); panel && !panel->GetComponent<ui::FitInParent>())
    panel->AddComponent<ui::FitInParent>(kGameOverMargin);
}

}  // namespace

void GameOverRanking::Rank(std::vector<Models::Result>& results) {
  // Stable, so players with equal strikes keep the order they came in. The comparison must stay
  // strict, because a sort with >= on equal values is undefined.
  std::stable_sort(results.begin(), results.end(),
                   [](const auto& a, const auto& b) { return a.strike > b.strike; });
}

// A place is one more than the number of players with strictly more strikes, so ties share a place
// and the next one is skipped: 9, 7, 7, 4 gives 1, 2, 2, 4. The group's line keeps 0 and never
// pushes a player down. The answer lines up with `results` by index, so the list must not be
// reordered between this call and the use of the places.
std::vector<int> GameOverRanking::Places(const std::vector<Models::Result>& results) {
  const std::string group = GameData::AllPlayerText();
  std::vector<int> places(results.size(), 0);
  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i].name == group) continue;
    int ahead = 0;
    for (const auto& other : results)
      if (other.name != group && other.strike > results[i].strike) ++ahead;
    places[i] = ahead + 1;
  }
  return places;
}

std::string GameOverRanking::StrikeWord(int strike) {
  // Soft play counts forfeits, not sips, in every language.
  const char* term = GameData::Soft() ? "GameOver/Forfeit" : "GameOver/Strike";
  return StringReplacer::ReplaceStrikeWord(TextLookup::GetText(term), strike);
}

// --- classic -------------------------------------------------------------------------------

GameOver::GameOver(Node& node) : _node(node.Ref()) {
  Bind(
      node, [this] { Close(); }, [this] { Continue(); }, [this] { PlayAgain(); });
  // A tap beside the buttons while the ranking builds up brings the rest at once.
  if (Node* catcher = node.Find("BuildUpCatcher")) {
    ui::OnClick(*catcher, [this] { HurryBuildUp(); });
    catcher->SetActive(true);
  }
}

// The build-up task reads members through `this`, so it is stopped before they are destroyed.
GameOver::~GameOver() {
  _steps.StopSteps();
}

void GameOver::Show(std::vector<Models::Result> results) {
  SendGameOver("Open");
  GameOverRanking::Rank(results);
  Node* node = _node.Get();
  if (!node) return;
  Node* scroll = node->Find("Scroll");
  Node* content = scroll ? scroll->Find("Content") : nullptr;
  Node* low = node->Find("LowCount");
  Node* rowTemplate = node->Find("Row");
  // The size counts the group's line too, if there is one: four players plus that line already use
  // the scrolling list.
  const bool shortList = results.size() < 5;
  Node* container = shortList ? low : content;
  if (scroll) scroll->SetActive(!shortList);
  if (low) low->SetActive(shortList);
  if (!container || !rowTemplate) return;
  _container = container->Ref();
  const std::string group = GameData::AllPlayerText();
  const std::vector<int> places = GameOverRanking::Places(results);
  int order = 0;
  // `i` indexes the results and their places, while `order` counts only the rows made. Keeping
  // them apart leaves no empty slot where the group's line is skipped.
  for (size_t i = 0; i < results.size(); ++i) {
    const Models::Result& r = results[i];
    if (r.name == group) continue;
    Node& row = AddSlot(*rowTemplate, *container, order);
    for (const char* part : {"Name", "Name_Show", "Name_Show_shadow"})
      layout::SetText(row, part, StringReplacer::NameMarkup(r.name));
    FillRow(row, r, places[i], "Amount", "Strike");
    if (Node* name = row.Find("Name"))
      name->SetLocalEulerAngles({0, 0, order % 2 == 0 ? -2.f : 2.f});
    // Hidden until the build-up reaches its place.
    row.SetGroupOpacity(0);
    // Kept in ranking order, winner at index 0; BuildUp relies on this when it walks the list
    // backwards.
    _rows.push_back(row.Ref());
    ++order;
  }
  const bool scrolls = !shortList && content && order * kGameOverRowHeight > 820.0f;
  if (!shortList && content) {
    content->SetHeight(std::max(820.0f, order * kGameOverRowHeight));
    // A long list builds up from its bottom, the last place, and ends at its top, on the
    // winner; a short one stands still.
    if (auto* view = scroll->GetComponent<engine::ScrollView>()) {
      view->Refresh();
      view->SetVerticalPosition(scrolls ? 0 : 1);
    }
  }
  if (content) content->SetAnchoredPosition({0, 0});
  _steps.Start(BuildUp(scrolls));
}

double GameOverRanking::BuildUpStep(int rows) {
  return rows > 1 ? std::min(0.4, 1.4 / (rows - 1)) : 0.4;
}

// The fanfare plays even when the panel has no confetti emitter; only the burst depends on it.
void GameOverRanking::CelebrateWinner(Node& panel, Node& winnerRow) {
  Sound::Play(SoundEffect::GameOverFanfare);
  Node* confetti = panel.Find("Confetti");
  auto* emitter = confetti ? confetti->GetComponent<engine::ParticleEmitter>() : nullptr;
  if (!emitter) return;
  // The emitter stands in the middle of the panel's full-screen root: it moves to the row.
  const auto row = winnerRow.WorldCorners();
  const auto root = panel.WorldCorners();
  // The mean of two opposite corners is a rectangle's centre, so this is the way from the panel's
  // middle to the row's middle.
  const glm::vec3 offset = (row[0] + row[2]) * 0.5f - (root[0] + root[2]) * 0.5f;
  confetti->SetAnchoredPosition({offset.x, offset.y});
  emitter->Burst(90);
}

void GameOver::HurryBuildUp() {
  // The flag stays set for the rest of the build-up, so one tap cuts short the current wait and
  // those after it. Once the rows are all up a tap changes nothing.
  if (!_builtUp) _hurried = true;
}

// Each wait ends at its time or as soon as the panel is hurried. The tweens are not skipped: after
// a tap the remaining rows start together and still fade and pop in.
engine::Task GameOver::BuildUp(bool scrolls) {
  auto hurried = [this] { return _hurried; };
  co_await engine::WaitOrUntil(0.35, hurried);
  const int count = static_cast<int>(_rows.size());
  const double step = GameOverRanking::BuildUpStep(count);
  Node* node = _node.Get();
  Node* scroll = node ? node->Find("Scroll") : nullptr;
  for (int k = count - 1; k >= 0; --k) {
    // The extra pause comes only before the winner, and only if other rows came first.
    if (k == 0 && count > 1) co_await engine::WaitOrUntil(GameOverRanking::kWinnerPause, hurried);
    // The row is looked up through its reference after the waits, since its node may have gone in
    // the meantime.
    Node* row = _rows[static_cast<size_t>(k)].Get();
    if (!row) continue;
    // The scroll target follows the row being revealed: with 11 rows, k = 10 gives 0 (bottom), k =
    // 5 gives 0.5 and k = 0 gives 1 (top). Each move lasts one step, the same as the wait before
    // the next row.
    if (scrolls && scroll)
      nt::ScrollVertical(*scroll, count > 1 ? 1.0f - float(k) / float(count - 1) : 1.0f, step)
          .SetEase(engine::Ease::OutCubic);
    nt::Fade(*row, 1, 0.25);
    // The winner comes bigger, with a bounce.
    nt::ScaleFromTo(*row, glm::vec3(k == 0 ? 0.5f : 0.8f), glm::vec3(1), k == 0 ? 0.55 : 0.35)
        .SetEase(engine::Ease::OutBack, k == 0 ? 3.0f : 1.70158f);
    if (k == 0) {
      if (node) GameOverRanking::CelebrateWinner(*node, *row);
    } else if (!_hurried) {
      co_await engine::WaitOrUntil(step, hurried);
    }
  }
  _builtUp = true;
  if (Node* catcher = node ? node->Find("BuildUpCatcher") : nullptr) catcher->SetActive(false);
}

// Rows whose nodes have gone are left out, so an index here matches the ranking only while they
// all exist.
std::vector<Node*> GameOver::Rows() const {
  std::vector<Node*> rows;
  for (const auto& ref : _rows)
    if (Node* row = ref.Get()) rows.push_back(row);
  return rows;
}

void GameOver::Close() {
  Leave("Close", "Player");
}
// Logged under the action name "Replay", not the button's name.
void GameOver::Continue() {
  Leave("Replay", "Level");
}
void GameOver::PlayAgain() {
  Leave("PlayAgain", "Game");
}

// --- list ----------------------------------------------------------------------------------

void GameOverPlayerEntry::Setup(const Models::Result& r, int order, int place, int shownCount) {
  _result = r;
  Node* node = _node.Get();
  if (!node) return;
  layout::SetText(*node, "Name", StringReplacer::NameMarkup(r.name));
  FillRow(*node, r, place, "Point", "PointStr");
  // The entry's own offset within its slot.
  Node* inner = node;
  // The slot's height is read before the entry is moved 1000 units down, because the slide needs
  // it as its target.
  const float slot = inner->AnchoredPosition().y;
  inner->SetAnchoredPosition({0, slot - 1000});
  // The ranking builds up from the last place: the winner's entry comes last, after a pause.
  const int fromLast = shownCount - 1 - order;
  // With 5 entries, order 4 starts at once, order 3 after 0.1 seconds, and order 0 after 0.4 plus
  // the winner's pause.
  const double delay =
      fromLast * 0.1 + (order == 0 && shownCount > 1 ? GameOverRanking::kWinnerPause : 0);
  nt::MoveAnchoredY(*inner, slot, 0.75).SetDelay(delay).SetEase(engine::Ease::OutBack, 1.1f);
  nt::RotateEuler(*inner, {0, 0, order % 2 == 1 ? 2.37f : 1.0f}, 0.5);
}

GameOverManager::GameOverManager(Node& node) : _node(node.Ref()) {
  Bind(
      node, [this] { Close(); }, [this] { Continue(); }, [this] { PlayAgain(); });
}

GameOverManager::~GameOverManager() = default;

void GameOverManager::Show(std::vector<Models::Result> results) {
  // Stored in a member because InitList reads the results after its first wait, when Show has
  // already returned.
  _results = std::move(results);
  SendGameOver("Open");
  GameOverRanking::Rank(_results);
  _steps.Start(InitList());
}

engine::Task GameOverManager::InitList() {
  co_await engine::Wait(0.45);
  Node* node = _node.Get();
  if (!node) co_return;
  Node* scroll = node->Find("Scroll");
  Node* content = scroll ? scroll->Find("Content") : nullptr;
  Node* entryTemplate = node->Find("Entry");
  if (!content || !entryTemplate) co_return;
  _entries.clear();
  const std::string group = GameData::AllPlayerText();
  const std::vector<int> places = GameOverRanking::Places(_results);
  int shown = 0;
  // The total is needed before the first entry is set up, since each delay is counted from the
  // last place.
  for (const Models::Result& r : _results) shown += r.name == group ? 0 : 1;
  int order = 0;
  for (size_t i = 0; i < _results.size(); ++i) {
    const Models::Result& r = _results[i];
    if (r.name == group) continue;
    Node& slot = AddSlot(*entryTemplate, *content, order);
    auto entry = std::make_unique<GameOverPlayerEntry>(slot);
    entry->Setup(r, order, places[i], shown);
    _entries.push_back(std::move(entry));
    ++order;
  }
  content->SetHeight(std::max(820.0f, order * kGameOverRowHeight));
  SetToTop();
  // With no entries there is no winner to celebrate, and front() below would be invalid.
  if (_entries.empty()) co_return;
  // The winner's entry lands (its slide's delay and most of its way): fanfare and confetti.
  co_await engine::Wait((shown - 1) * 0.1 + (shown > 1 ? GameOverRanking::kWinnerPause : 0) + 0.5);
  // Looked up again because the panel may have closed during the wait.
  Node* panel = _node.Get();
  Node* winner = _entries.front()->GetNode();
  if (panel && winner) GameOverRanking::CelebrateWinner(*panel, *winner);
}

// Runs after InitList has set the content's height, so the refresh sees the final size before the
// scroll to the top begins.
void GameOverManager::SetToTop() {
  Node* node = _node.Get();
  Node* scroll = node ? node->Find("Scroll") : nullptr;
  if (!scroll) return;
  if (auto* view = scroll->GetComponent<engine::ScrollView>()) view->Refresh();
  nt::ScrollVertical(*scroll, 1, 0.25);
}

void GameOverManager::Close() {
  Leave("Close", "Player");
}
void GameOverManager::Continue() {
  Leave("Replay", "Level");
}
void GameOverManager::PlayAgain() {
  Leave("PlayAgain", "Game");
}

}  // namespace quillora
