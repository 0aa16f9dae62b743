#include "app/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace quillora::app {
namespace {

constexpr float kTau = 6.28318531f;

// A sine blip gliding from f0 to f1 with a quick attack and an exponential tail.
void Blip(std::vector<float>& out, float start, float seconds, float f0, float f1, float volume,
          float decay) {
  size_t first = size_t(start * Audio::kRate), count = size_t(seconds * Audio::kRate);
  if (out.size() < first + count) out.resize(first + count, 0);
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    float t = float(i) / Audio::kRate;
    float f = f0 + (f1 - f0) * (t / seconds);
    phase += kTau * f / Audio::kRate;
    float attack = std::min(1.0f, t / 0.002f);
    float envelope = attack * std::exp(-t * decay);
    // A touch of the octave makes it brighter.
    out[first + i] += volume * envelope * (std::sin(phase) + 0.25f * std::sin(2 * phase));
  }
}

}  // namespace

std::vector<float> Audio::Synthesize(SoundEffect effect) {
  std::vector<float> s;
  switch (effect) {
    case SoundEffect::PinTick:
      Blip(s, 0, 0.03f, 2400, 1800, 0.35f, 180);
      break;
    case SoundEffect::ButtonTap:
      Blip(s, 0, 0.06f, 660, 990, 0.3f, 60);
      break;
    case SoundEffect::TimerTick:
      Blip(s, 0, 0.08f, 1320, 1320, 0.3f, 45);
      break;
    case SoundEffect::Win: {
      // C5 E5 G5 C6, then a shimmer.
      const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
      for (int i = 0; i < 4; ++i) Blip(s, 0.09f * float(i), 0.5f, notes[i], notes[i], 0.22f, 6);
      for (int i = 0; i < 6; ++i)
        Blip(s, 0.4f + 0.05f * float(i), 0.12f, 2093.0f + 180.0f * float(i % 3), 2093, 0.06f, 30);
      break;
    }
    case SoundEffect::Count:
      break;
  }
  for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
  return s;
}

Audio::~Audio() {
  if (_device) SDL_CloseAudioDevice(_device);
  // The subsystem goes too, with the threads its drivers keep (a device watcher polling for
  // sound cards), which otherwise ran on into the exit of the program.
  if (_device) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::Open() {
#ifndef __EMSCRIPTEN__
  // A machine with no sound card and no sound server has nothing to open; asking the audio
  // drivers anyway only fills the terminal with their complaints. (A browser always has its
  // audio, and none of these.)
  bool chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  bool server = runtime && (std::filesystem::exists(std::string(runtime) + "/pulse/native") ||
                            std::filesystem::exists(std::string(runtime) + "/pipewire-0"));
  if (!chosen && !server && !std::filesystem::exists("/dev/snd")) return false;
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &Audio::Callback;
  want.userdata = this;
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!_device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  for (size_t i = 0; i < _effects.size(); ++i) _effects[i] = Synthesize(SoundEffect(i));
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void Audio::Play(SoundEffect effect) {
  if (!_device || effect == SoundEffect::Count) return;
  std::lock_guard lock(_mutex);
  // Ticks come fast while the wheel turns: a new tick replaces one still sounding.
  if (effect == SoundEffect::PinTick)
    std::erase_if(_voices, [&](const Voice& v) { return v.samples == &_effects[size_t(effect)]; });
  if (_voices.size() < 16) _voices.push_back({&_effects[size_t(effect)], 0});
}

void Audio::Callback(void* self, unsigned char* stream, int length) {
  static_cast<Audio*>(self)->Mix(reinterpret_cast<float*>(stream), length / int(sizeof(float)));
}

void Audio::Mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard lock(_mutex);
  for (Voice& v : _voices)
    for (int i = 0; i < frames && v.at < v.samples->size(); ++i) out[i] += (*v.samples)[v.at++];
  std::erase_if(_voices, [](const Voice& v) { return v.at >= v.samples->size(); });
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace quillora::app
