#pragma once
// A component that owns timed steps and per-frame updates for its node (a card's reveal, a
// banner's countdown): they stop the moment the node is destroyed (Node::Destroy, in that same
// frame, not at the end-of-frame free), when the component is removed, and when the node is
// freed. Tweens targeted at the behaviour go with it too. Behaviours are not copied with
// templates: the copy's owner adds its own.
//
//   auto& reveal = card.AddComponent<Behaviour>();
//   reveal.Start([&card]() -> Task { co_await Wait(0.25); ... });

#include <memory>

#include "engine/scene/component.h"
#include "engine/tasks/step_owner.h"

namespace quillora::engine {

class Behaviour : public Component, public StepOwner {
 public:
  Behaviour() = default;
  std::unique_ptr<Component> Clone() const override { return nullptr; }
  void OnNodeDestroyed() override {
    StopSteps();
    StopUpdates();
  }
};

}  // namespace quillora::engine
