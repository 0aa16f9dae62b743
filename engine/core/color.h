#pragma once
// The engine's name for the app's one colour type (platform/color.h).

#include "platform/color.h"

namespace quillora::engine {
using quillora::Color;
using quillora::ColorFromHex;
using quillora::kClear;
using quillora::kWhite;
}  // namespace quillora::engine
