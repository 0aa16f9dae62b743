#pragma once
// Draws the scene: one walk over the node trees each frame, top-down, with world matrices and
// opacity resolved on the way. The 3D world goes first (meshes through the scene's camera,
// with depth, in the canvas area), then the UI trees in drawing order (the screen, its
// overlays, the persistent nodes): panels with their shadows, images (radial fills
// included), nine-slice frames, text from the engine's layout through the glyph atlas, text
// inputs with caret, selection and the input method's composition, particles, and scroll
// views clipped to their viewport.

#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"

namespace quillora {
class Log;
}
namespace quillora::engine {
class Node;
class FontFace;
}  // namespace quillora::engine

namespace quillora::renderer {

struct FrameInputs {
  std::span<engine::Node* const> roots;
  engine::CanvasFit fit;
  double gameTime = 0;  // particles
  double realTime = 0;  // the caret's blink
  glm::vec4 clearColor{0.05f, 0.03f, 0.13f, 1};
  // The input method's text being composed in the focused input (shown at the caret).
  std::string composition;
};

struct FrameStats {
  int drawCalls = 0;
  int quads = 0;
  int glyphs = 0;
  int meshes = 0;
  int particles = 0;
  int uiNodes = 0;
  // GL state calls the UI asked for, and those that went to GL (the rest set what was set).
  int stateRequests = 0;
  int stateChanges = 0;
};

// An inline picture of rich text (<sprite=N>) drawn as a glyph of a font (the icon font).
struct InlineGlyph {
  const engine::FontFace* face = nullptr;
  uint32_t glyph = 0;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(Log* log = nullptr);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // False when a shader of the UI did not build (logged once).
  bool Ready() const;
  // Where shader failures and the like are written (none: kept quiet until one is given).
  void SetLog(Log* log);
  // The programs the first frame of a start does not need (the 3D world's), built now: called
  // once the first frame is on screen, so that frame does not wait for them.
  void BuildRemaining();
  void Render(const FrameInputs& frame);
  // The GL context went away (a browser lost the canvas's): every GL name is dropped without a
  // GL call, and frames draw nothing until ContextRestored().
  void ContextLost();
  // A new context is current: the programs, the meshes' buffers, the pictures' textures (from
  // the pixels each picture keeps) and the glyph atlas are made anew as the frames need them,
  // with the settings given before (log, offscreen size, the world's samples).
  void ContextRestored();
  bool ContextIsLost() const { return _lost; }
  const FrameStats& LastFrame() const { return _stats; }
  // The drawable's pixels, RGBA rows from the top.
  std::vector<uint8_t> ReadPixels(int width, int height) const;
  // Waits until the frame's drawing is done (offscreen buffers never throttle by themselves).
  void Finish() const;
  // Draws into a framebuffer of its own of this size instead of the window's (offscreen runs:
  // their window surface keeps the size it was made with, so a turned window would be cut).
  // 0 x 0 draws into the window again.
  void SetOffscreenSize(int width, int height);
  // Multisampling of the 3D world alone (0: none; the window itself is not multisampled);
  // -1 (the default): 4 on a graphics processor, none on a software rasteriser, which pays
  // for a multisampled buffer with twice the frame time whatever its samples.
  void SetWorldSamples(int samples);
  int WorldSamples() const;
  // The GL renderer's name (the driver).
  std::string DeviceName() const;

  std::function<InlineGlyph(int sprite)> inlinePictures;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  FrameStats _stats;
  bool _lost = false;
};

}  // namespace quillora::renderer
