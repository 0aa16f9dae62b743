#pragma once
// Posting work to a later frame of the engine: what sources that answer at once use so their
// callers always see the completion in a later frame, as a real service's would arrive.

#include "platform/remote_config_source.h"

namespace quillora {

// Runs each posted function in the timed-steps phase of the next frame of the current
// context's engine. Posted work that has not run when the context goes is dropped.
PostToLaterFrame PostToNextFrame();

}  // namespace quillora
