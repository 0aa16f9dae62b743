#include "engine/screens/screen.h"

#include "engine/engine.h"

namespace quillora::engine {

Screen::Screen(glm::vec2 size) : _root(Node::NewUi("Screen")), _overlays(Node::NewUi("Overlays")) {
  for (Node* layer : {_root.get(), _overlays.get()}) layer->SetSize(size);
}

Screen::~Screen() {
  // Steps first: their locals may point at nodes. Then what animates the screen object itself,
  // then the nodes, each of which takes its own tweens along.
  StopSteps();
  StopUpdates();
  if (Context::HasCurrent() && Context::Current().HasState<Engine>())
    Context::Current().State<Engine>().Tweens().Kill(this);
  _overlays.reset();
  _root.reset();
}

Node& Screen::AddOverlay(const Node& templ) {
  return Instantiate(templ, *_overlays);
}

bool Screen::RemoveOverlay(Node& overlay) {
  if (overlay.Parent() != _overlays.get()) return false;
  overlay.Destroy();
  return true;
}

std::vector<Node*> Screen::Overlays() const {
  std::vector<Node*> out;
  for (const auto& child : _overlays->Children()) out.push_back(child.get());
  return out;
}

std::vector<Node*> Screen::Layers() {
  return {_root.get(), _overlays.get()};
}

}  // namespace quillora::engine
