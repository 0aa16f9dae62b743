#include "app/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/assets.h"
#include "platform/context.h"
#include "storage/sound.h"

namespace quillora::app {

std::vector<float> Audio::Load(const std::string& path) {
  SDL_AudioSpec format{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &format, &data, &length)) return {};
  // Whatever the file holds becomes the mixer's format: mono floats at kRate.
  SDL_AudioCVT cvt{};
  std::vector<float> out;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, 1,
                        kRate) >= 0) {
    std::vector<Uint8> buffer(size_t(length) * size_t(std::max(1, cvt.len_mult)));
    std::copy(data, data + length, buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = int(length);
    if (SDL_ConvertAudio(&cvt) == 0) {
      const auto* samples = reinterpret_cast<const float*>(buffer.data());
      out.assign(samples, samples + size_t(cvt.len_cvt) / sizeof(float));
    }
  }
  SDL_FreeWAV(data);
  return out;
}

float Audio::Limit(float v) {
  const float a = std::fabs(v);
  if (a <= kKnee) return v;
  // Above the knee the level bends smoothly towards the ceiling and never reaches it.
  const float room = kCeiling - kKnee;
  const float bent = kKnee + room * std::tanh((a - kKnee) / room);
  return std::copysign(bent, v);
}

void Audio::MixVoices(std::vector<Voice>& voices, float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices)
    for (int i = 0; i < frames && v.at < v.samples->size(); ++i) out[i] += (*v.samples)[v.at++];
  std::erase_if(voices, [](const Voice& v) { return v.at >= v.samples->size(); });
  for (int i = 0; i < frames; ++i) out[i] = Limit(out[i]);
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
  for (size_t i = 0; i < _effects.size(); ++i) {
    const std::string path = AssetPath(Sound::FileOf(SoundEffect(i)));
    _effects[i] = Load(path);
    if (_effects[i].empty() && Context::HasCurrent())
      Context::Current().Logger().Write("Sound not loaded: " + path);
  }
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void Audio::Play(SoundEffect effect) {
  if (!_device || effect == SoundEffect::Count || _effects[size_t(effect)].empty()) return;
  std::lock_guard lock(_mutex);
  // Ticks come fast while the wheel turns: a new tick replaces one still sounding.
  const auto* samples = &_effects[size_t(effect)];
  if (effect == SoundEffect::PinTick || effect == SoundEffect::TimerTick ||
      effect == SoundEffect::TimerTickLast)
    std::erase_if(_voices, [&](const Voice& v) { return v.samples == samples; });
  if (_voices.size() < 16) _voices.push_back({samples, 0});
}

void Audio::Callback(void* self, unsigned char* stream, int length) {
  auto* audio = static_cast<Audio*>(self);
  std::lock_guard lock(audio->_mutex);
  MixVoices(audio->_voices, reinterpret_cast<float*>(stream), length / int(sizeof(float)));
}

}  // namespace quillora::app
