#include "platform/http/image_decoder.h"

#include <climits>

#include <stb_image.h>

namespace quillora {

std::shared_ptr<const HttpImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string reason) -> std::shared_ptr<const HttpImage> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  if (bytes.empty()) return fail("no picture data");
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("picture data too large");
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return fail(std::string("could not decode the picture: ") + (reason ? reason : "unknown format"));
  }
  auto image = std::make_shared<HttpImage>();
  image->width = width;
  image->height = height;
  image->rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace quillora
