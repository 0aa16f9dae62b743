#pragma once
// The UI canvas on a window. Screens are laid out in reference units, 1080 x 1920 in portrait
// (1920 x 1080 when the window is wider than tall); the canvas is scaled to fit the window
// keeping its aspect and centred, the bars beside it showing the background. Canvas points are
// the UI's world coordinates: the origin at the canvas centre, y up. Window pixels have their
// origin at the top left, y down, as the window system reports them.

#include <glm/vec2.hpp>

namespace quillora::engine {

inline constexpr glm::vec2 kReferenceCanvas{1080, 1920};

struct CanvasFit {
  glm::vec2 canvas{kReferenceCanvas};  // canvas size in reference units
  glm::vec2 window{540, 960};          // drawable size in pixels
  float scale = 0.5f;                  // pixels per canvas unit
  glm::vec2 offset{0, 0};              // pixels from the window's left and top edges to the canvas
  bool landscape = false;

  glm::vec2 WindowToCanvas(glm::vec2 pixel) const;
  glm::vec2 CanvasToWindow(glm::vec2 point) const;
  // A window pixel as a fraction of the canvas area (0..1, (0, 0) the lower left), which is
  // where the 3D world is drawn: cameras turn it into rays.
  glm::vec2 WindowToViewport(glm::vec2 pixel) const;
  float Aspect() const { return canvas.x / canvas.y; }
};

// Landscape when the window is wider than tall: the reference size turns with it.
CanvasFit FitCanvas(glm::vec2 windowPixels, glm::vec2 portraitReference = kReferenceCanvas);

}  // namespace quillora::engine
