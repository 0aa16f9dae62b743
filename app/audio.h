#pragma once
// The game's sound: short effects made in code when the audio opens (a pin tick, a button
// tap, a timer tick and a little fanfare for the win), mixed into one SDL audio stream. With
// no audio device the app stays silent; with sound switched off in the game's settings
// nothing is played.

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/sound_effects.h"

namespace quillora::app {

class Audio {
 public:
  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the default output device; false (and silence) without one.
  bool Open();
  bool IsOpen() const { return _device != 0; }
  void Play(SoundEffect effect);

  // The effect's samples (mono, 44.1 kHz), for tests and tools.
  static std::vector<float> Synthesize(SoundEffect effect);
  static constexpr int kRate = 44100;

 private:
  static void Callback(void* self, unsigned char* stream, int length);
  void Mix(float* out, int frames);

  unsigned _device = 0;
  std::array<std::vector<float>, size_t(SoundEffect::Count)> _effects;
  struct Voice {
    const std::vector<float>* samples;
    size_t at;
  };
  std::mutex _mutex;
  std::vector<Voice> _voices;
};

}  // namespace quillora::app
