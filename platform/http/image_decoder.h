#pragma once
// Decodes picture bytes (PNG, JPEG, GIF first frame) into RGBA; other formats are refused.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/http/http_result.h"

namespace quillora {

// The picture, or nullptr with the decoder's reason in `error`.
std::shared_ptr<const HttpImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error);

}  // namespace quillora
