/*
 * Turns the live scene into text. The state joins the active screen's name with its active
 * overlays and the active persistent nodes; the node search and the button list walk the window's
 * roots and skip inactive subtrees. ReportStateChange() puts state, beat and buttons into one
 * report and prints it only when it differs from the string the caller keeps in `last`, so the
 * same string has to be passed each time.
 */
#include "app/screen_state.h"

#include <cmath>
#include <functional>

#include "app/game_window.h"
#include "engine/scene/button.h"
#include "engine/scene/node.h"
#include "engine/screens/screen_manager.h"
#include "game/game_manager.h"
#include "platform/context.h"

namespace quillora::app {

std::string ScreenState() {
  auto& screens = engine::ScreenManager::Current();
  std::string state = screens.ActiveScreenName();
  if (auto* screen = screens.CurrentScreen())
    for (engine::Node* overlay : screen->Overlays())
      if (overlay->ActiveSelf()) state += "+" + overlay->Name();
  for (const auto& node : screens.PersistentRoot().Children())
    if (node->ActiveSelf()) state += "+" + node->Name();
  return state;
}

engine::Node* FindVisibleNode(const GameWindow& window, const std::string& name) {
  std::vector<engine::Node*> roots = window.Roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    engine::Node* root = *it;
    if (!root || !root->ActiveInHierarchy()) continue;
    engine::Node* found = nullptr;
    std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
      if (!n.ActiveSelf()) return;
      // The last drawn is on top.
      if (n.Name() == name && n.IsUi()) found = &n;
      for (const auto& c : n.Children()) walk(*c);
    };
    walk(*root);
    // A match in a later root wins outright; earlier roots are searched only when the later ones
    // have none.
    if (found) return found;
  }
  return nullptr;
}

std::vector<ButtonSpot> VisibleButtons(const GameWindow& window) {
  std::vector<ButtonSpot> spots;
  std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
    if (!node.ActiveSelf()) return;
    // A button that cannot be pressed is left out, but its children are still visited.
    if (auto* button = node.GetComponent<engine::Button>();
        button && button->IsPressable() && node.IsUi()) {
      auto corners = node.WorldCorners();
      glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
      spots.push_back({node.Name(), window.ToWindow(centre)});
    }
    for (const auto& child : node.Children()) walk(*child);
  };
  for (engine::Node* root : window.Roots())
    if (root && root->ActiveInHierarchy()) walk(*root);
  return spots;
}

void ReportStateChange(const GameWindow& window, std::string& last, std::FILE* out) {
  std::string report = "screen: " + ScreenState() + "\n";
  // A turn under way names its beat, so a driver can time a turn from Spin to its card.
  if (GameManager* game = GameManager::Instance();
      game && game->CurrentBeat() != GameManager::Beat::None)
    report += std::string("beat: ") + GameManager::BeatName(game->CurrentBeat()) + "\n";
  // Positions are rounded to whole units, so a movement too small to change the rounded figures
  // causes no new report.
  for (const ButtonSpot& spot : VisibleButtons(window))
    report += "button: " + spot.name + " " + std::to_string(int(std::lround(spot.window.x))) + " " +
              std::to_string(int(std::lround(spot.window.y))) + "\n";
  // The time is not part of the compared text; with it, the report would differ whenever the clock
  // had moved on.
  if (report == last) return;
  last = report;
  // When it changed, by the game clock (seconds since the start).
  std::fprintf(out, "time: %.3f\n", Context::Current().Clock().Time());
  std::fputs(report.c_str(), out);
  // Without the flush, a reader on a pipe would get the lines only once the buffer fills.
  std::fflush(out);
}

}  // namespace quillora::app
