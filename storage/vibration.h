#pragma once
// Every vibration of the app goes through here, so the vibration switch holds everywhere.

namespace quillora::Vibration {

// Vibrates the device for `milliseconds`, only while the vibration switch is on.
void Vibrate(int milliseconds);

}  // namespace quillora::Vibration
