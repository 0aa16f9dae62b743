// Pictures from any bytes: pack icons come from the icon host, and a picture that does not
// decode must give a reason, never a crash, and one that does gives exactly its pixels, also
// when it is scaled down to a tile as it is decoded.

#include <span>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/http/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto image = quillora::DecodeImage(std::span<const uint8_t>(data, size), &error);
  if (!image) {
    FUZZ_CHECK(!error.empty(), "no picture and no reason");
    return 0;
  }
  FUZZ_CHECK(image->width > 0 && image->height > 0, std::to_string(image->width));
  FUZZ_CHECK(image->rgba.size() == static_cast<size_t>(image->width) * image->height * 4,
             std::to_string(image->rgba.size()));
  // The same bytes scaled to a small tile, row by row (icons are): the same answer, within it.
  std::string tileError;
  const auto tile = quillora::DecodeImage(std::span<const uint8_t>(data, size), &tileError, 7);
  FUZZ_CHECK(tile, tileError);
  FUZZ_CHECK(tile->width <= 7 && tile->height <= 7 && tile->width > 0 && tile->height > 0,
             std::to_string(tile->width) + " x " + std::to_string(tile->height));
  FUZZ_CHECK(tile->rgba.size() == static_cast<size_t>(tile->width) * tile->height * 4,
             std::to_string(tile->rgba.size()));
  return 0;
}
