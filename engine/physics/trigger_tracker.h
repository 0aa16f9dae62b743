#pragma once
// Finds colliders that start to overlap a trigger. Checked once per frame over the scene; a
// pair that keeps overlapping reports nothing more until it has separated and met again.
// This is how the wheel's pin notices a slice passing under it.

#include <cstdint>
#include <set>
#include <span>
#include <utility>

namespace quillora::engine {

class Node;

class TriggerTracker {
 public:
  // Tests every enabled trigger against every enabled mesh collider on active nodes below the
  // roots (a node's own collider never enters its own trigger) and calls the enter listeners
  // of the pairs that overlap now but did not at the last check.
  void Update(std::span<Node* const> roots);
  void Update(Node& root);
  // Forgets every overlap (the next check reports all current overlaps as entries).
  void Reset() { _overlapping.clear(); }
  size_t OverlapCount() const { return _overlapping.size(); }

 private:
  // (trigger node id, collider node id): ids are never reused, unlike addresses.
  std::set<std::pair<uint64_t, uint64_t>> _overlapping;
};

}  // namespace quillora::engine
