// The game's sound output lets go of the system's audio when it goes: an audio subsystem left
// initialised keeps its drivers' threads (a device watcher polling for new sound cards) running
// into the exit, and a sound output that could not open a device holds nothing either.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/audio.h"

namespace quillora {
namespace {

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

}  // namespace
}  // namespace quillora
