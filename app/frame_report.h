#pragma once
// The frame report (--frame-report): the busy scene drawn for a number of frames with no
// frame-rate cap, then the frame time's median and tails, the draw calls per frame, the time
// from main() to the first frame on screen and the peak memory, one figure per line as
// "key: value" so a script can set them beside the bare window's.

#include <cstdio>
#include <string>
#include <vector>

#include "app/window.h"

namespace quillora {
class Context;
}

namespace quillora::app {

struct FrameReportOptions {
  WindowOptions window;
  int frames = 600;
};

// Percentile `p` (0..100) of `values` (nearest rank).
double Percentile(std::vector<double> values, double p);

int RunFrameReport(Context& context, const FrameReportOptions& options, std::FILE* out);

}  // namespace quillora::app
