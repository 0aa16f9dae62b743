#include "engine/screens/screen_manager.h"

#include "engine/engine.h"
#include "platform/context.h"

namespace quillora::engine {

ScreenManager::ScreenManager(Context& context)
    // The engine is made first, so it outlives the screens and their steps.
    : _context(context), _engine(context.State<Engine>()), _persistent(Node::NewUi("Persistent")) {
  _update = _engine.AddUpdate([this] { EveryFrame(); });
}

ScreenManager::~ScreenManager() {
  _engine.RemoveUpdate(_update);
  _current.reset();
  _persistent.reset();
}

ScreenManager& ScreenManager::Current() { return Context::Current().State<ScreenManager>(); }

void ScreenManager::Register(std::string name, Factory factory) {
  _factories[std::move(name)] = std::move(factory);
}

bool ScreenManager::IsRegistered(std::string_view name) const {
  return _factories.find(name) != _factories.end();
}

bool ScreenManager::LoadScreen(std::string_view name) {
  if (!IsRegistered(name)) {
    _context.Logger().Write("Screen not found: " + std::string(name));
    return false;
  }
  bool scheduled = !_pending.empty();
  _pending = std::string(name);
  if (!scheduled) _engine.AtEndOfFrame([this] { ApplyPendingLoad(); });
  return true;
}

std::string ScreenManager::ActiveScreenName() const { return _current ? _current->Name() : ""; }

void ScreenManager::ApplyPendingLoad() {
  if (_pending.empty()) return;
  std::string name = std::exchange(_pending, {});
  auto it = _factories.find(name);
  if (it == _factories.end()) return;
  // The old screen goes completely before the new one is made: its steps never resume, its
  // tweens are killed and its nodes freed.
  _current.reset();
  FlushDestroyedNodes();
  auto screen = it->second();
  if (!screen) {
    _context.Logger().Write("Screen could not be made: " + name);
    return;
  }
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

std::vector<Node*> ScreenManager::Roots() const {
  std::vector<Node*> roots;
  if (_current) roots = _current->Layers();
  roots.push_back(_persistent.get());
  return roots;
}

void ScreenManager::EveryFrame() { _triggers.Update(Roots()); }

}  // namespace quillora::engine
