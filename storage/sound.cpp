/*
 * Checks for an installed context first, because the sound switch is read from its preferences.
 */
#include "storage/sound.h"

#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::Sound {

void Play(SoundEffect effect) {
  if (!Context::HasCurrent() || !GameData::Sound()) return;
  SoundEffects::Play(effect);
}

}  // namespace quillora::Sound
