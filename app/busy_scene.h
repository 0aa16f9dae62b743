#pragma once
// A scene as busy as the game screen during a spin, for the frame report: a lit wheel of 12
// slices turning (one glowing), its ring, pin and back disk, 40 confetti particles in the air,
// 30 UI nodes, about 300 letters and the reveal's ending effects playing in turn. Registered as the
// screen "FrameReport".

namespace quillora::engine {
class ScreenManager;
}

namespace quillora::app {

void RegisterBusyScene(engine::ScreenManager& screens);

}  // namespace quillora::app
