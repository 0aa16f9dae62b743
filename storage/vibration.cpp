/*
 * Reads the switch on each call, so a change applies from the next vibration.
 */
#include "storage/vibration.h"

#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::Vibration {

void Vibrate(int milliseconds) {
  if (!GameData::Vibration()) return;
  Context::Current().Device().Vibrate(milliseconds);
}

}  // namespace quillora::Vibration
