#include "platform/http/image_decoder.h"

#include <spng.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace quillora {
namespace {

// Every limit is checked before the buffer it guards is allocated. The app's pictures are pack
// icons of a few hundred pixels; a header may claim anything.
constexpr uint32_t kMaxSide = kMaxPictureSide;
constexpr size_t kMaxDecodedBytes = kMaxPictureBytes;
// Ancillary chunks (text, colour profiles, palettes...) are read into the decoder's own memory:
// no single one above 1 MiB, all of them together at most 4 MiB.
constexpr size_t kMaxChunkBytes = 1024 * 1024;
constexpr size_t kMaxChunkCacheBytes = 4 * 1024 * 1024;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

bool IsPng(std::span<const uint8_t> bytes) {
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin(),
                    [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
}

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

std::shared_ptr<const HttpImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string reason) -> std::shared_ptr<const HttpImage> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  auto failed = [&](std::string_view what, int rc) {
    return fail("could not decode the picture: " + std::string(what) + ": " + spng_strerror(rc));
  };
  if (bytes.empty()) return fail("no picture data");
  if (!IsPng(bytes)) return fail("not a PNG picture");

  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
  if (!ctx) return fail("could not decode the picture: out of memory");
  spng_ctx* c = ctx.get();
  int rc = spng_set_image_limits(c, kMaxSide, kMaxSide);
  if (rc == 0) rc = spng_set_chunk_limits(c, kMaxChunkBytes, kMaxChunkCacheBytes);
  if (rc != 0) return failed("limits", rc);
  if ((rc = spng_set_png_buffer(c, bytes.data(), bytes.size())) != 0) return failed("input", rc);

  spng_ihdr header{};
  if ((rc = spng_get_ihdr(c, &header)) != 0) {
    if (rc == SPNG_EWIDTH || rc == SPNG_EHEIGHT || rc == SPNG_EUSER_WIDTH ||
        rc == SPNG_EUSER_HEIGHT) {
      return fail("picture too large: more than " + std::to_string(kMaxSide) + " pixels a side");
    }
    return failed("header", rc);
  }
  size_t size = 0;
  if ((rc = spng_decoded_image_size(c, SPNG_FMT_RGBA8, &size)) != 0) return failed("size", rc);
  if (size > kMaxDecodedBytes) {
    return fail("picture too large: " + std::to_string(header.width) + " x " +
                std::to_string(header.height));
  }
  if (size != static_cast<size_t>(header.width) * header.height * 4)
    return fail("could not decode the picture: unexpected decoded size");

  auto image = std::make_shared<HttpImage>();
  image->width = static_cast<int>(header.width);
  image->height = static_cast<int>(header.height);
  image->rgba.resize(size);
  // Palette and grey pictures come out as RGBA, 16-bit ones cut to 8 bits, and a tRNS colour
  // becomes transparent; no gamma is applied, the pixels are the file's.
  if ((rc = spng_decode_image(c, image->rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) != 0)
    return failed("pixels", rc);
  return image;
}

}  // namespace quillora
