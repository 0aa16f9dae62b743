// The window's sound output: the shipped sound set as it reads and mixes it (every sound the
// game names has its file, and however many sound at once the mix stays below full scale, while
// a single sound passes through unchanged), and it lets go of the system's audio when it goes:
// an audio subsystem left initialised keeps its drivers' threads (a device watcher polling for
// new sound cards) running into the exit, and a sound output that could not open a device
// holds nothing either.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/audio.h"
#include "platform/assets.h"
#include "storage/sound.h"

namespace quillora::testing {
namespace {

using app::Audio;

TEST(AudioTest, TheAudioSubsystemIsReleasedWithTheSoundOutput) {
  // SDL's silent driver: a device and its mixing thread, on any machine.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    app::Audio audio;
    ASSERT_TRUE(audio.Open()) << SDL_GetError();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio.Play(SoundEffect::ButtonTap);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio drivers outlive the sound output";

  // A driver that opens no device: nothing is held after the failed open either.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    app::Audio audio;
    EXPECT_FALSE(audio.Open());
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  unsetenv("SDL_AUDIODRIVER");
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

std::vector<std::vector<float>> LoadAll() {
  std::vector<std::vector<float>> sounds;
  for (int i = 0; i < int(SoundEffect::Count); ++i)
    sounds.push_back(Audio::Load(AssetPath(Sound::FileOf(SoundEffect(i)))));
  return sounds;
}

TEST(AudioTest, EverySoundHasItsShortFileBelowFullScale) {
  const auto sounds = LoadAll();
  for (int i = 0; i < int(SoundEffect::Count); ++i) {
    SCOPED_TRACE(std::string(Sound::FileOf(SoundEffect(i))));
    ASSERT_FALSE(sounds[size_t(i)].empty()) << "missing or unreadable";
    EXPECT_LE(sounds[size_t(i)].size(), size_t(Audio::kRate * 2.5)) << "a sound set, not music";
    EXPECT_GT(Peak(sounds[size_t(i)]), 0.2f) << "audible";
    EXPECT_LT(Peak(sounds[size_t(i)]), 0.7f) << "room left for the others";
  }
}

TEST(AudioTest, AllSoundsAtOnceStayBelowFullScaleAndOneAloneIsUnchanged) {
  const auto sounds = LoadAll();
  std::vector<Audio::Voice> voices;
  // Every sound twice over, started together: far more than a turn ever plays at once.
  for (int twice = 0; twice < 2; ++twice)
    for (const auto& s : sounds) voices.push_back({&s, 0});
  std::vector<float> out(size_t(Audio::kRate) * 3);
  float raw = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float sum = 0;
    for (const auto& s : sounds) sum += i < s.size() ? 2 * s[i] : 0;
    raw = std::max(raw, std::fabs(sum));
  }
  ASSERT_GT(raw, 1.0f) << "the unlimited sum would clip";
  for (size_t at = 0; at < out.size(); at += 512)
    Audio::MixVoices(voices, out.data() + at, int(std::min<size_t>(512, out.size() - at)));
  EXPECT_LT(Peak(out), Audio::kCeiling + 1e-6f);
  EXPECT_TRUE(voices.empty()) << "finished voices leave the mix";

  const auto& sting = sounds[size_t(SoundEffect::RevealSting)];
  std::vector<Audio::Voice> one{{&sting, 0}};
  std::vector<float> alone(sting.size());
  Audio::MixVoices(one, alone.data(), int(alone.size()));
  EXPECT_EQ(alone, sting);
}

}  // namespace
}  // namespace quillora::testing
