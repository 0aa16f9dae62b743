/*
 * Plays a sound effect when the player's sound switch allows it, and maps each effect to the path
 * of its wave file.
 */
#include "storage/sound.h"

#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::Sound {

void Play(SoundEffect effect) {
  // The context is checked first because GameData::Sound() reads the switch from the current
  // context's preferences. Without a context the call does nothing.
  if (!Context::HasCurrent() || !GameData::Sound()) return;
  SoundEffects::Play(effect);
}

std::string_view FileOf(SoundEffect effect) {
  switch (effect) {
    case SoundEffect::PinTick:
      return "data/sounds/pin_tick.wav";
    case SoundEffect::ButtonTap:
      return "data/sounds/button_tap.wav";
    case SoundEffect::RevealSting:
      return "data/sounds/reveal_sting.wav";
    case SoundEffect::TimerTick:
      return "data/sounds/timer_tick.wav";
    case SoundEffect::TimerTickLast:
      return "data/sounds/timer_tick_last.wav";
    case SoundEffect::SpinWhoosh:
      return "data/sounds/spin_whoosh.wav";
    case SoundEffect::CardFlip:
      return "data/sounds/card_flip.wav";
    case SoundEffect::GameOverFanfare:
      return "data/sounds/game_over_fanfare.wav";
    case SoundEffect::EffectSweep:
      return "data/sounds/effect_sweep.wav";
    case SoundEffect::EffectConfetti:
      return "data/sounds/effect_confetti.wav";
    case SoundEffect::EffectSpotlight:
      return "data/sounds/effect_spotlight.wav";
    case SoundEffect::EffectBurst:
      return "data/sounds/effect_burst.wav";
    // Count is no sound of its own; like a value outside the enumeration, it ends in the empty
    // path below, so callers must expect an empty result.
    case SoundEffect::Count:
      break;
  }
  return {};
}

}  // namespace quillora::Sound
