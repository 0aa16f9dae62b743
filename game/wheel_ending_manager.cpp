/*
 * Plays ending effects one at a time by walking a shuffled list of indices into effects. Each run
 * removes the effect still showing, creates the next one under parent and destroys it after
 * kEffectSeconds. The position and the live node carry over between runs in index and
 * currentEffect.
 */
#include "game/wheel_ending_manager.h"

#include "engine/tasks/awaiters.h"
#include "platform/context.h"
#include "storage/sound.h"

namespace quillora {

template <class T>
void WheelEndingManager::Reshuffle(std::vector<T>& list) {
  Context::Current().Rng().Shuffle(list);
}

void WheelEndingManager::Open() {
  index = 0;
  effectTransforms.clear();
  for (size_t i = 0; i < effects.size(); ++i) effectTransforms.push_back(i);
  _steps.Start([this]() -> engine::Task {
    co_await engine::Wait(1);
    Reshuffle(effectTransforms);
  });
}

void WheelEndingManager::Play(engine::Color accent) {
  _steps.Start(ShowAnimation(accent));
}

engine::Task WheelEndingManager::ShowAnimation(engine::Color accent) {
  DestroyCurrentEffect();
  engine::Node* where = parent.Get();
  if (effectTransforms.empty() || !where) co_return;
  // With three effects, the fourth call finds index 3, reshuffles and starts again at 0.
  if (index >= static_cast<int>(effectTransforms.size())) {
    index = 0;
    Reshuffle(effectTransforms);
  }
  const EndingEffect& effect = effects[effectTransforms[static_cast<size_t>(index)]];
  engine::Node& node = effect.create(*where, accent);
  currentEffect = node.Ref();
  Sound::Play(effect.sound);
  _played.push_back(effect.name);
  ++index;
  // Kept locally because currentEffect may refer to a later effect once the wait ends.
  const engine::NodeRef mine = node.Ref();
  co_await engine::Wait(kEffectSeconds);
  // The effect this step made, unless the next one already replaced it.
  if (engine::Node* still = mine.Get()) still->Destroy();
}

void WheelEndingManager::DestroyCurrentEffect() {
  if (engine::Node* node = currentEffect.Get()) node->Destroy();
  currentEffect = {};
}

template void WheelEndingManager::Reshuffle(std::vector<size_t>&);

}  // namespace quillora
