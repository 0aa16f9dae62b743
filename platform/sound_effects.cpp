/*
 * Static calls reach the current context's instance, which counts an effect before calling any
 * output.
 */
#include "platform/sound_effects.h"

#include "platform/context.h"

namespace quillora {

SoundEffects& SoundEffects::Current() {
  return Context::Current().State<SoundEffects>();
}

void SoundEffects::Play(SoundEffect effect) {
  if (Context::HasCurrent()) Current().Emit(effect);
}

void SoundEffects::Emit(SoundEffect effect) {
  // Count sizes the array, so indexing with it would overrun.
  if (effect == SoundEffect::Count) return;
  ++_counts[size_t(effect)];
  if (_output) _output(effect);
}

}  // namespace quillora
