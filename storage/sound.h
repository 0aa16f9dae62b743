#pragma once
// Every sound effect the game asks for goes through here, so the sound switch holds everywhere
// (as storage/vibration.h does for the vibration switch).

#include <string_view>

#include "platform/sound_effects.h"

namespace quillora::Sound {

// Plays `effect`, only while the sound switch ("GameData.Sound") is on.
void Play(SoundEffect effect);

// The file of `effect` in the shipped data folder ("data/sounds/pin_tick.wav"), made by
// scripts/make-sounds; empty for Count.
std::string_view FileOf(SoundEffect effect);

}  // namespace quillora::Sound
