// Pictures from any bytes: pack icons come from the icon host, and a picture that does not
// decode must give a reason, never a crash, and one that does gives exactly its pixels.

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
  return 0;
}
