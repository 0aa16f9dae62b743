#pragma once
// Finds colliders that start to overlap a trigger. Checked once per frame over the scene; a
// pair that keeps overlapping reports nothing more until it has separated and met again.
// This is how the wheel's pin notices a slice passing under it.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <utility>
#include <vector>

namespace quillora::engine {

class Node;
class Trigger;
class MeshCollider;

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

  // A trigger or collider found on this check, with its world matrix.
  struct Placed {
    Node* node;
    glm::mat4 world;
    Trigger* trigger = nullptr;        // for a trigger
    MeshCollider* collider = nullptr;  // for a collider
  };

 private:
  using Pair = std::pair<uint64_t, uint64_t>;
  // (trigger node id, collider node id), sorted: ids are never reused, unlike addresses.
  std::vector<Pair> _overlapping;
  // Kept between checks so a frame allocates nothing.
  std::vector<Pair> _now;
  std::vector<Placed> _triggers, _colliders;
  std::vector<glm::vec3> _moved;  // a collider's positions in a trigger's space
};

}  // namespace quillora::engine
