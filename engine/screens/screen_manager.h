#pragma once
// The screens of the app: factories registered by name, the current screen, and the switch
// to another one at the end of the frame. Overlays (the settings panel, the custom-challenge
// panel, the game-over panels) are registered by name too, so a screen opens one without
// knowing the feature that builds it; startup/ registers every factory. It also runs the scene's
// per-frame work: trigger checks in the update phase, freeing destroyed nodes at the end of the
// frame. One manager lives in the process context (ScreenManager::Current()).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/trigger_tracker.h"
#include "engine/screens/back_action.h"
#include "engine/screens/screen.h"

namespace quillora {
class Context;
}

namespace quillora::engine {

class Engine;

class ScreenManager {
 public:
  using Factory = std::function<std::unique_ptr<Screen>()>;
  // Builds an overlay's node tree (its behaviour components included).
  using OverlayFactory = std::function<std::unique_ptr<Node>()>;

  explicit ScreenManager(Context& context);
  ~ScreenManager();
  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;

  static ScreenManager& Current();

  // Registers (or replaces) the factory of a screen name.
  void Register(std::string name, Factory factory);
  bool IsRegistered(std::string_view name) const;
  // The registered screen names, in name order (tests visit every screen).
  std::vector<std::string> ScreenNames() const;

  // Asks for `name` to replace the current screen at the end of this frame (the last request
  // of a frame wins). The old screen's steps, tweens and nodes go first, then the new screen
  // is made and opened. An unknown name, or a current screen that is not ready to be left for
  // it (Screen::MayLeaveFor), logs one line, changes nothing and returns false.
  bool LoadScreen(std::string_view name);
  // The requested screen, while the switch is pending.
  const std::string& PendingScreen() const { return _pending; }

  Screen* CurrentScreen() const { return _current.get(); }
  // The name of the current screen ("" before the first load).
  std::string ActiveScreenName() const;

  // Overlays over the current screen (null / false without one).
  Node* AddOverlay(const Node& templ);
  bool RemoveOverlay(Node& overlay);

  // Registers (or replaces) the factory of an overlay name.
  void RegisterOverlay(std::string name, OverlayFactory factory);
  bool IsOverlayRegistered(std::string_view name) const;
  std::vector<std::string> OverlayNames() const;
  // Opens the overlay called `name` on top of the current screen's overlays and returns its
  // root (renamed to `name`). A name is open at most once: opening it again brings the open one
  // to the top and returns it. An unknown name, no current screen or a factory that makes
  // nothing logs one line and returns null. The overlay goes with its screen.
  Node* OpenOverlay(std::string_view name);
  // The newest open overlay called `name`, or null.
  Node* FindOverlay(std::string_view name) const;
  // Closes the open overlay called `name` (as RemoveOverlay does); false when none is open.
  bool CloseOverlay(std::string_view name);
  bool CloseOverlay(Node& overlay) { return RemoveOverlay(overlay); }

  // Nodes that stay across screen changes, drawn over everything.
  Node& PersistentRoot() { return *_persistent; }

  // Every node tree in drawing order: the screen, its overlays, the persistent nodes.
  std::vector<Node*> Roots() const;

  // The back key, the one way in for every kind of back (the phone's button, Escape, the
  // browser's history back): runs the BackAction drawn last among the shown nodes, so the
  // top-most panel answers first.
  BackAnswer Back();

 private:
  // Runs at the end of the frame; never from inside a step of the screen it replaces.
  void ApplyPendingLoad();
  void EveryFrame();

  Context& _context;
  Engine& _engine;
  std::map<std::string, Factory, std::less<>> _factories;
  std::map<std::string, OverlayFactory, std::less<>> _overlayFactories;
  std::unique_ptr<Screen> _current;
  std::unique_ptr<Node> _persistent;
  std::string _pending;
  TriggerTracker _triggers;
  uint64_t _update = 0;
  uint64_t _caretFrames = 0;
};

}  // namespace quillora::engine
