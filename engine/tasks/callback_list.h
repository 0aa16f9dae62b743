#pragma once
// An ordered list of per-frame callbacks that may add and remove entries (themselves included)
// while the list runs. A callback that throws is logged and removed.

#include <cstdint>
#include <functional>
#include <vector>

namespace quillora {
class Log;
}

namespace quillora::engine {

class CallbackList {
 public:
  // Returns an id for Remove.
  uint64_t Add(std::function<void()> fn);
  void Remove(uint64_t id);
  // Runs every entry in the order added; `what` names them in the log line of a failure.
  void Run(Log& log, const char* what);

 private:
  struct Entry {
    uint64_t id;
    std::function<void()> fn;
    bool removed;
  };
  std::vector<Entry> _entries, _added;
  uint64_t _nextId = 1;
  bool _running = false;
};

}  // namespace quillora::engine
