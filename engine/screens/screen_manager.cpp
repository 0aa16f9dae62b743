/*
 * Holds the current screen, opens and closes the overlays above it and answers the back key.
 * LoadScreen only notes a name; the swap happens in ApplyPendingLoad at the end of the frame,
 * which destroys the old screen before it calls the factory for the new one. Overlays live in the
 * current screen's overlay layer and are found there by node name, so they go when that screen
 * goes. The persistent root outlasts screen changes and comes last in the walks over the trees.
 */
#include "engine/screens/screen_manager.h"

#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/scene/text_input.h"
#include "platform/context.h"

namespace quillora::engine {

ScreenManager::ScreenManager(Context& context)
    // The engine is made first, so it outlives the screens and their steps.
    : _context(context), _engine(context.State<Engine>()), _persistent(Node::NewUi("Persistent")) {
  _update = _engine.AddUpdate([this] { EveryFrame(); });
  // A focused field's caret blinks (on for TextInput::kCaretOnSeconds of each second of real time,
  // as the renderer draws it): a frame is due at each change.
  _caretFrames = _engine.AddFrameSource([&clock = _context.Clock()] {
    const TextInput* input = TextInput::Focused();
    // With no visible focused input nothing blinks, so no frame is asked for.
    if (!input || !input->GetNode().ActiveInHierarchy())
      return std::numeric_limits<double>::infinity();
    // At phase 0.2 the caret is on for another 0.35 s; at phase 0.7 it is off and comes back in
    // 0.3 s.
    const double phase = std::fmod(clock.RealTime(), 1.0);
    return phase < TextInput::kCaretOnSeconds ? TextInput::kCaretOnSeconds - phase : 1.0 - phase;
  });
}

ScreenManager::~ScreenManager() {
  // The callbacks go before the trees they read. The screen is freed here while the engine still
  // exists, because its destructor kills tweens there.
  _engine.RemoveFrameSource(_caretFrames);
  _engine.RemoveUpdate(_update);
  _current.reset();
  _persistent.reset();
}

ScreenManager& ScreenManager::Current() {
  return Context::Current().State<ScreenManager>();
}

void ScreenManager::Register(std::string name, Factory factory) {
  _factories[std::move(name)] = std::move(factory);
}

std::vector<std::string> ScreenManager::ScreenNames() const {
  std::vector<std::string> names;
  for (const auto& entry : _factories) names.push_back(entry.first);
  return names;
}

std::vector<std::string> ScreenManager::OverlayNames() const {
  std::vector<std::string> names;
  for (const auto& entry : _overlayFactories) names.push_back(entry.first);
  return names;
}

bool ScreenManager::IsRegistered(std::string_view name) const {
  return _factories.find(name) != _factories.end();
}

bool ScreenManager::LoadScreen(std::string_view name) {
  if (!IsRegistered(name)) {
    _context.Logger().Write("Screen not found: " + std::string(name));
    return false;
  }
  if (_current && !_current->MayLeaveFor(name)) {
    _context.Logger().Write("Screen " + _current->Name() + " is not ready for " +
                            std::string(name));
    return false;
  }
  // Read before _pending is overwritten: a second load in the same frame replaces the name and
  // reuses the queued callback, so asking for Level and then Game opens only Game.
  bool scheduled = !_pending.empty();
  _pending = std::string(name);
  if (!scheduled) _engine.AtEndOfFrame([this] { ApplyPendingLoad(); });
  return true;
}

std::string ScreenManager::ActiveScreenName() const {
  return _current ? _current->Name() : "";
}

void ScreenManager::ApplyPendingLoad() {
  if (_pending.empty()) return;
  // Emptied before the new screen is made, so a LoadScreen call from its constructor or Open
  // queues a load of its own.
  std::string name = std::exchange(_pending, {});
  auto it = _factories.find(name);
  if (it == _factories.end()) return;
  // The old screen goes completely before the new one is made: its steps never resume, its
  // tweens are killed and its nodes freed.
  _current.reset();
  FlushDestroyedNodes();
  auto screen = it->second();
  // A null result leaves no current screen, since the old one is already gone.
  if (!screen) {
    _context.Logger().Write("Screen could not be made: " + name);
    return;
  }
  // The name and _current are set before Open, so Open can already open overlays; the screen's
  // constructor runs with neither set.
  screen->_name = name;
  _current = std::move(screen);
  _current->Open();
}

Node* ScreenManager::AddOverlay(const Node& templ) {
  return _current ? &_current->AddOverlay(templ) : nullptr;
}

bool ScreenManager::RemoveOverlay(Node& overlay) {
  return _current && _current->RemoveOverlay(overlay);
}

void ScreenManager::RegisterOverlay(std::string name, OverlayFactory factory) {
  _overlayFactories[std::move(name)] = std::move(factory);
}

bool ScreenManager::IsOverlayRegistered(std::string_view name) const {
  return _overlayFactories.find(name) != _overlayFactories.end();
}

Node* ScreenManager::OpenOverlay(std::string_view name) {
  auto it = _overlayFactories.find(name);
  if (it == _overlayFactories.end()) {
    _context.Logger().Write("Overlay not found: " + std::string(name));
    return nullptr;
  }
  if (!_current) {
    _context.Logger().Write("Overlay " + std::string(name) + " needs a screen to open over");
    return nullptr;
  }
  // An overlay already open is brought to the front as it is, and its factory is not called again.
  if (Node* open = FindOverlay(name)) {
    open->SetAsLastSibling();
    return open;
  }
  std::unique_ptr<Node> overlay = it->second();
  if (!overlay) {
    _context.Logger().Write("Overlay could not be made: " + std::string(name));
    return nullptr;
  }
  // FindOverlay matches on this name, so a node renamed later is no longer found by CloseOverlay.
  overlay->SetName(std::string(name));
  return &_current->OverlayLayer().AddChild(std::move(overlay));
}

Node* ScreenManager::FindOverlay(std::string_view name) const {
  if (!_current) return nullptr;
  const auto& overlays = _current->OverlayLayer().Children();
  // Searches from the top-most overlay down and passes over destroyed ones still in the child
  // list.
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
    if ((*it)->Name() == name && !(*it)->IsDestroyed()) return it->get();
  return nullptr;
}

bool ScreenManager::CloseOverlay(std::string_view name) {
  Node* overlay = FindOverlay(name);
  return overlay && RemoveOverlay(*overlay);
}

std::vector<Node*> ScreenManager::Roots() const {
  std::vector<Node*> roots;
  if (_current) roots = _current->Layers();
  roots.push_back(_persistent.get());
  return roots;
}

BackAnswer ScreenManager::Back() {
  BackAction* last = nullptr;
  // Each declaration found replaces the one before, so a child beats its parent and an overlay
  // beats the screen's root. An inactive or destroyed node takes its whole subtree out of the
  // search.
  std::function<void(Node&)> walk = [&](Node& node) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    if (auto* back = node.GetComponent<BackAction>()) last = back;
    for (const auto& child : node.Children()) walk(*child);
  };
  for (Node* root : Roots())
    if (root) walk(*root);
  // Run waits until the walk is over, because an action may destroy nodes.
  return last ? last->Run() : BackAnswer::Nothing;
}

void ScreenManager::EveryFrame() {
  // The same trees as Roots(), without a vector made every frame.
  Node* roots[] = {_current ? &_current->Root() : nullptr,
                   _current ? &_current->OverlayLayer() : nullptr, _persistent.get()};
  // The first two entries are null while there is no screen. A layer added to Screen::Layers has
  // to be added to this array too.
  _triggers.Update(std::span<Node* const>(roots));
}

}  // namespace quillora::engine
