#include "engine/tasks/callback_list.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log.h"

namespace quillora::engine {

// Entries added while the list runs wait in `_added` (the running entries must not move), and
// removed entries are only flagged until the run ends (a callback may remove itself).

uint64_t CallbackList::Add(std::function<void()> fn) {
  uint64_t id = _nextId++;
  (_running ? _added : _entries).push_back({id, std::move(fn), false});
  return id;
}

void CallbackList::Remove(uint64_t id) {
  for (auto* list : {&_entries, &_added}) {
    auto it = std::find_if(list->begin(), list->end(), [&](const Entry& e) { return e.id == id; });
    if (it == list->end()) continue;
    if (_running)
      it->removed = true;
    else
      list->erase(it);
    return;
  }
}

void CallbackList::Run(Log& log, const char* what) {
  _running = true;
  for (Entry& entry : _entries) {
    if (entry.removed) continue;
    try {
      entry.fn();
    } catch (const std::exception& e) {
      log.Write(std::string(what) + " failed and was removed: " + e.what());
      entry.removed = true;
    } catch (...) {
      log.Write(std::string(what) + " failed and was removed");
      entry.removed = true;
    }
  }
  _running = false;
  std::erase_if(_entries, [](const Entry& e) { return e.removed; });
  if (!_added.empty()) {
    for (Entry& entry : _added)
      if (!entry.removed) _entries.push_back(std::move(entry));
    _added.clear();
  }
}

}  // namespace quillora::engine
