#pragma once
// A screen ("Loader", "Player", "Level", "Game"): the node tree it shows, the overlays opened
// over it, and the timed steps it owns. Feature screens derive from it, build their nodes in
// their constructor and start their opening steps in Open(). When the screen is replaced, its
// steps stop at their suspension point, its tweens are killed and its nodes are freed.

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"

namespace quillora::engine {

class Screen : public StepOwner {
 public:
  // `size` is the layout's reference size (portrait); the root and overlay layer stretch to it.
  explicit Screen(glm::vec2 size = {1080, 1920});
  ~Screen() override;

  // The name the screen was loaded by.
  const std::string& Name() const { return _name; }
  // The screen's own nodes.
  Node& Root() { return *_root; }
  // Overlays are drawn over the root, newest on top.
  Node& OverlayLayer() { return *_overlays; }

  // Runs once, right after the screen became the current one.
  virtual void Open() {}
  // Asked before every way out of the screen to `next` (its own buttons, a panel's): false
  // keeps the screen, which then shows the players what it still needs.
  virtual bool MayLeaveFor(std::string_view /*next*/) { return true; }

  // Clones `templ` as a new top-most overlay and returns it.
  Node& AddOverlay(const Node& templ);
  // Removes an overlay made by AddOverlay (Destroy() on it does the same).
  bool RemoveOverlay(Node& overlay);
  std::vector<Node*> Overlays() const;

  // The node trees in drawing order: the root, then the overlay layer.
  std::vector<Node*> Layers();

 private:
  friend class ScreenManager;
  std::string _name;
  std::unique_ptr<Node> _root;
  std::unique_ptr<Node> _overlays;
};

}  // namespace quillora::engine
