#include "platform/http/image_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

#include <stb_image.h>

namespace quillora {
namespace {
// 4096 x 4096: 64 MB of RGBA.
constexpr int64_t kMaxPicturePixels = 4096 * 4096;

// The formats the app's pictures come in. The system's decoder reads more (BMP, TGA, PSD, HDR,
// PIC, PNM), but its 16-bit PNM reader runs past the end of its buffer (16 bytes of hostile
// data are enough to crash it), so only these signatures ever reach it.
bool KnownFormat(std::span<const uint8_t> bytes) {
  auto startsWith = [&](std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
  };
  return startsWith("\x89PNG\r\n\x1a\n") || startsWith("\xFF\xD8") || startsWith("GIF87a") ||
         startsWith("GIF89a");
}
}  // namespace

std::shared_ptr<const HttpImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string reason) -> std::shared_ptr<const HttpImage> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  if (bytes.empty()) return fail("no picture data");
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("picture data too large");
  if (!KnownFormat(bytes)) return fail("not a PNG, JPEG or GIF picture");
  int width = 0, height = 0, channels = 0;
  // The size comes from the header, before any pixel is read: a 21-byte GIF can claim
  // 18505 x 21060 pixels and would cost 1.5 GB to decode. No picture the app shows comes close
  // to the limit.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                            &channels) &&
      static_cast<int64_t>(width) * height > kMaxPicturePixels)
    return fail("picture too large: " + std::to_string(width) + " x " + std::to_string(height));
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return fail(std::string("could not decode the picture: ") +
                (reason ? reason : "unknown format"));
  }
  if (width <= 0 || height <= 0) {
    // A header can give a size of 0, and the decoder then hands back an empty buffer.
    stbi_image_free(pixels);
    return fail("the picture has no pixels");
  }
  auto image = std::make_shared<HttpImage>();
  image->width = width;
  image->height = height;
  image->rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace quillora
