#include "platform/http/image_decoder.h"

#include <spng.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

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

// Scales a picture down as its rows arrive, top to bottom: each pixel of the result is the
// mean of the source pixels it covers, colours weighted by their alpha so that the colour of
// transparent pixels does not bleed into the edges of what is drawn. Holds one row of sums.
class ScaleDown {
 public:
  ScaleDown(int width, int height, HttpImage& out)
      : _width(width), _height(height), _out(out), _sums(static_cast<size_t>(out.width) * 4) {
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  }

  // The next source row, width x 4 bytes.
  void Row(const uint8_t* row) {
    for (int ox = 0; ox < _out.width; ++ox) {
      uint64_t* sum = &_sums[static_cast<size_t>(ox) * 4];
      for (int x = Start(ox, _width, _out.width); x < Start(ox + 1, _width, _out.width); ++x) {
        const uint8_t* p = row + static_cast<size_t>(x) * 4;
        sum[0] += uint64_t{p[0]} * p[3];
        sum[1] += uint64_t{p[1]} * p[3];
        sum[2] += uint64_t{p[2]} * p[3];
        sum[3] += p[3];
      }
    }
    ++_y;
    if (_y == Start(_outY + 1, _height, _out.height)) FinishRow();
  }

 private:
  // The first source pixel of result pixel `i` of `outCount` along a side of `count`; the
  // result is never larger than the source, so every result pixel covers at least one.
  static int Start(int i, int count, int outCount) {
    return static_cast<int>(static_cast<int64_t>(i) * count / outCount);
  }

  void FinishRow() {
    const uint64_t rows = static_cast<uint64_t>(_y - Start(_outY, _height, _out.height));
    uint8_t* out = &_out.rgba[static_cast<size_t>(_outY) * _out.width * 4];
    for (int ox = 0; ox < _out.width; ++ox, out += 4) {
      uint64_t* sum = &_sums[static_cast<size_t>(ox) * 4];
      const uint64_t count = rows * static_cast<uint64_t>(Start(ox + 1, _width, _out.width) -
                                                          Start(ox, _width, _out.width));
      if (sum[3] > 0)
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
      out[3] = static_cast<uint8_t>((sum[3] + count / 2) / count);
    }
    std::fill(_sums.begin(), _sums.end(), 0);
    ++_outY;
  }

  int _width, _height;
  HttpImage& _out;
  std::vector<uint64_t> _sums;
  int _y = 0, _outY = 0;
};

}  // namespace

std::shared_ptr<const HttpImage> DecodeImage(std::span<const uint8_t> bytes, std::string* error,
                                             int maxSide) {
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
  const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
  if (maxSide > 0 && std::max(width, height) > maxSide) {
    const double scale = static_cast<double>(maxSide) / std::max(width, height);
    image->width = std::clamp(static_cast<int>(width * scale + 0.5), 1, maxSide);
    image->height = std::clamp(static_cast<int>(height * scale + 0.5), 1, maxSide);
    ScaleDown scaled(width, height, *image);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    if (header.interlace_method == SPNG_INTERLACE_NONE) {
      // Row by row: the full-size pixels are never all in memory.
      rc = spng_decode_image(c, nullptr, 0, SPNG_FMT_RGBA8,
                             SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
      for (int y = 0; rc == 0 && y < height; ++y) {
        rc = spng_decode_row(c, row.data(), row.size());
        if (rc == 0 || (rc == SPNG_EOI && y == height - 1)) {
          scaled.Row(row.data());
          rc = 0;
        }
      }
    } else {
      // An interlaced picture's rows come in seven passes, so it is decoded whole first.
      std::vector<uint8_t> whole(size);
      rc = spng_decode_image(c, whole.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
      for (int y = 0; rc == 0 && y < height; ++y)
        scaled.Row(whole.data() + static_cast<size_t>(y) * width * 4);
    }
    if (rc != 0) return failed("pixels", rc);
    return image;
  }
  image->width = width;
  image->height = height;
  image->rgba.resize(size);
  // Palette and grey pictures come out as RGBA, 16-bit ones cut to 8 bits, and a tRNS colour
  // becomes transparent; no gamma is applied, the pixels are the file's.
  if ((rc = spng_decode_image(c, image->rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) != 0)
    return failed("pixels", rc);
  return image;
}

}  // namespace quillora
