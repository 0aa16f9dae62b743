#pragma once
// The game's sound: the shipped sound set (data/sounds/, made by scripts/make-sounds; the files
// storage/sound.h names), loaded when the audio opens and mixed into one SDL audio stream
// through a limiter, so sounds that meet (ticks over the whoosh, an ending effect over the
// sting) never clip. With no audio device the app stays silent; with sound switched off in the
// game's settings nothing is played.

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound_effects.h"

namespace quillora::app {

class Audio {
 public:
  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the default output device; false (and silence) without one. A sound whose file is
  // missing or unreadable stays silent, with one line.
  bool Open();
  bool IsOpen() const { return _device != 0; }
  void Play(SoundEffect effect);

  // The samples of a WAV file at kRate, mono, -1..1; empty when it cannot be read.
  static std::vector<float> Load(const std::string& path);
  // Adds `voices` (each a sound and where it is) into `out`, moving each on, and limits the
  // sum: a peak stays below full scale however many sound at once.
  struct Voice {
    const std::vector<float>* samples;
    size_t at;
  };
  static void MixVoices(std::vector<Voice>& voices, float* out, int frames);
  static constexpr int kRate = 22050;
  // The limiter: passes what is below kKnee unchanged and bends the rest under kCeiling.
  static constexpr float kKnee = 0.7f;
  static constexpr float kCeiling = 0.97f;
  static float Limit(float v);

 private:
  static void Callback(void* self, unsigned char* stream, int length);

  unsigned _device = 0;
  std::array<std::vector<float>, size_t(SoundEffect::Count)> _effects;
  std::mutex _mutex;
  std::vector<Voice> _voices;
};

}  // namespace quillora::app
