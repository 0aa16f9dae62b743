#pragma once
// Time rules shared by every part of the engine that compares clock readings.

namespace quillora::engine {

// Time within which two clock readings count as equal: 36 frames of 1/60 s are 0.6 s.
inline constexpr double kTimeEpsilon = 1e-9;

}  // namespace quillora::engine
