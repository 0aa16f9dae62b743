/*
 * Fits a fixed-aspect canvas into a window and converts points between window pixels, canvas units
 * and viewport fractions.
 */
#include "engine/scene/canvas.h"

#include <algorithm>
#include <glm/common.hpp>

namespace quillora::engine {

CanvasFit FitCanvas(glm::vec2 windowPixels, glm::vec2 portraitReference) {
  CanvasFit fit;
  // At least one pixel each way, so the scale stays above zero and the conversions can divide by
  // it.
  fit.window = glm::max(windowPixels, glm::vec2(1));
  fit.landscape = fit.window.x > fit.window.y;
  fit.canvas =
      fit.landscape ? glm::vec2(portraitReference.y, portraitReference.x) : portraitReference;
  // The tighter axis decides: a 1200 x 1920 window with a 1080 x 1920 canvas gives scale 1 and
  // offset (60, 0).
  fit.scale = std::min(fit.window.x / fit.canvas.x, fit.window.y / fit.canvas.y);
  fit.offset = (fit.window - fit.canvas * fit.scale) * 0.5f;
  return fit;
}

glm::vec2 CanvasFit::WindowToCanvas(glm::vec2 pixel) const {
  glm::vec2 fromTopLeft = (pixel - offset) / scale;
  return {fromTopLeft.x - canvas.x * 0.5f, canvas.y * 0.5f - fromTopLeft.y};
}

glm::vec2 CanvasFit::CanvasToWindow(glm::vec2 point) const {
  glm::vec2 fromTopLeft{point.x + canvas.x * 0.5f, canvas.y * 0.5f - point.y};
  return fromTopLeft * scale + offset;
}

glm::vec2 CanvasFit::WindowToViewport(glm::vec2 pixel) const {
  glm::vec2 point = WindowToCanvas(pixel);
  return point / canvas + 0.5f;
}

}  // namespace quillora::engine
