#pragma once
// WheelEndingManager plays the wheel's ending effects in a shuffled order without repetition:
// every effect plays once before any plays again, and each new cycle has a new order. An
// effect lasts 2 s, or until the next one starts.

#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "game/ending_effects.h"

namespace quillora {

class WheelEndingManager {
 public:
  static constexpr double kEffectSeconds = 2.0;

  std::vector<EndingEffect> effects;
  engine::NodeRef parent;

  // The game screen opened: the working list in layout order, shuffled 1 s later.
  void Open();
  // Plays the next effect in `accent` (the chosen player's colour); the step ends when the
  // effect has been removed.
  engine::Task ShowAnimation(engine::Color accent);
  // Starts ShowAnimation as a step of the manager.
  void Play(engine::Color accent);
  void DestroyCurrentEffect();
  template <class T>
  static void Reshuffle(std::vector<T>& list);

  int Index() const { return index; }
  const std::vector<size_t>& WorkingList() const { return effectTransforms; }
  // The names of the effects played so far, in order.
  const std::vector<std::string>& Played() const { return _played; }
  engine::Node* CurrentEffect() const { return currentEffect.Get(); }

 private:
  std::vector<size_t> effectTransforms;
  int index = 0;
  engine::NodeRef currentEffect;
  std::vector<std::string> _played;
  engine::StepOwner _steps;
};

}  // namespace quillora
