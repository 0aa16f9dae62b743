#pragma once
// The game's short sound effects, asked for by name of what happens (a pin tick while the
// wheel turns, a button tap, the reveal's sting, each ending effect's own sound). Game code calls
// SoundEffects::Play; the window's audio plays them (and stays silent when the player switched
// sound off or there is no audio device); headless runs and tests only count them. One instance
// lives in the process context.

#include <array>
#include <cstddef>
#include <functional>

namespace quillora {

enum class SoundEffect {
  PinTick,
  ButtonTap,
  RevealSting,  // the chosen slice comes close
  TimerTick,
  TimerTickLast,  // each of a countdown's last three seconds
  SpinWhoosh,
  CardFlip,
  GameOverFanfare,
  EffectSweep,  // the ending effects, one sound each
  EffectConfetti,
  EffectSpotlight,
  EffectBurst,
  Count
};

class SoundEffects {
 public:
  using Output = std::function<void(SoundEffect)>;

  // Plays `effect` through the current context's output (when any).
  static void Play(SoundEffect effect);
  static SoundEffects& Current();

  void Emit(SoundEffect effect);
  void SetOutput(Output output) { _output = std::move(output); }
  // How often each effect was asked for.
  int Count(SoundEffect effect) const { return _counts[size_t(effect)]; }

 private:
  Output _output;
  std::array<int, size_t(SoundEffect::Count)> _counts{};
};

}  // namespace quillora
