#pragma once
// Decodes PNG picture bytes into RGBA with libspng; other formats are refused. The size is
// bounded before any pixel buffer is made: at most kMaxPictureSide pixels a side and
// kMaxPictureBytes of decoded RGBA.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/http/http_result.h"

namespace quillora {

inline constexpr uint32_t kMaxPictureSide = 8192;
inline constexpr size_t kMaxPictureBytes = size_t{64} * 1024 * 1024;  // 4096 x 4096 RGBA

// The picture, or nullptr with the decoder's reason in `error`. With `maxSide`, a picture
// whose longer side is larger is scaled down to it (its shape kept, each pixel the mean of
// the pixels it covers), and the full-size pixels are never kept.
std::shared_ptr<const HttpImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error,
                                             int maxSide = 0);

}  // namespace quillora
