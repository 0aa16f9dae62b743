#pragma once
// The challenge downloads the pack screen starts when a pack is picked: one app-wide step per
// pack (it goes on after the screen closes), never two at once for the same pack. When a
// download ends, the packs already chosen for the game receive the list too.

namespace quillora::PackDownloads {

enum class State { Idle, Loading, Ready };

// Starts loading the challenges of the pack with this number, unless they are there or on
// their way.
void Start(int mainCategory);
// Where the pack's challenges stand: Ready once GameData::Levels()'s pack holds some.
State Of(int mainCategory);

}  // namespace quillora::PackDownloads
