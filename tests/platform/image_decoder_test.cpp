// Pictures from the network: PNG only, every colour type to RGBA, and the size limits checked
// from the header before a pixel buffer is made. The PNG files are written here byte by byte
// (stored deflate blocks), so a test can claim any size or carry any chunk.

#include "platform/http/image_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillora {
namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, Crc32(png.data() + start, png.size() - start));
}

// zlib stream of stored (uncompressed) blocks.
Bytes Zlib(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    out.push_back(at + n == raw.size() ? 1 : 0);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<long>(at),
               raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return out;
}

struct Png {
  uint32_t width = 1, height = 1;
  uint8_t depth = 8, colour = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  Bytes rows;                     // filter byte + row bytes, for every row
  std::vector<std::pair<std::string, Bytes>> before;  // chunks between IHDR and IDAT

  Bytes Write() const {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr.insert(ihdr.end(), {depth, colour, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    for (const auto& [type, data] : before) Chunk(png, type.c_str(), data);
    Chunk(png, "IDAT", Zlib(rows));
    Chunk(png, "IEND", {});
    return png;
  }
};

std::shared_ptr<const HttpImage> Decode(const Bytes& bytes, std::string* error) {
  return DecodeImage(std::span<const uint8_t>(bytes.data(), bytes.size()), error);
}

TEST(ImageDecoder, EveryColourTypeComesOutAsRgba) {
  struct Case {
    const char* what;
    Png png;
    Bytes rgba;
  };
  Png grey{2, 1, 8, 0, {0, 0x10, 0xF0}, {}};
  Png rgb16{1, 1, 16, 2, {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {}};
  // A grey tRNS colour of 0x10 makes those pixels transparent.
  Png greyKey{2, 1, 8, 0, {0, 0x10, 0xF0}, {{"tRNS", {0x00, 0x10}}}};
  Png palette{3, 1, 8, 3, {0, 0, 1, 0}, {{"PLTE", {255, 0, 0, 0, 0, 255}}, {"tRNS", {0x80}}}};
  Png twoBit{4, 1, 2, 0, {0, 0b00011011}, {}};
  Png greyAlpha{1, 1, 8, 4, {0, 0x40, 0x20}, {}};
  const Case cases[] = {
      {"8-bit grey", grey, {0x10, 0x10, 0x10, 255, 0xF0, 0xF0, 0xF0, 255}},
      {"16-bit RGB, cut to 8 bits", rgb16, {0x12, 0x56, 0x9A, 255}},
      {"grey with a transparent colour", greyKey, {0x10, 0x10, 0x10, 0, 0xF0, 0xF0, 0xF0, 255}},
      {"palette with alpha for its first entry",
       palette,
       {255, 0, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0x80}},
      {"2-bit grey, scaled up",
       twoBit,
       {0, 0, 0, 255, 0x55, 0x55, 0x55, 255, 0xAA, 0xAA, 0xAA, 255, 255, 255, 255, 255}},
      {"grey with alpha", greyAlpha, {0x40, 0x40, 0x40, 0x20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto image = Decode(c.png.Write(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, static_cast<int>(c.png.width));
    EXPECT_EQ(image->height, static_cast<int>(c.png.height));
    EXPECT_EQ(image->rgba, c.rgba);
  }
}

TEST(ImageDecoder, RefusesWithAReasonAndNoPixels) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  // Headers that claim more than the limits; their pixel data is a single row at most, so
  // anything that allocated from the claim first would show in the sanitizer's memory report.
  Png wide{kMaxPictureSide + 1, 1, 8, 6, {0, 1, 2, 3, 4}, {}};
  Png tall{1, kMaxPictureSide + 1, 8, 6, {0, 1, 2, 3, 4}, {}};
  // Within the side limit both ways, but 4 x 8192 x 8192 = 256 MiB of RGBA.
  Png square{kMaxPictureSide, kMaxPictureSide, 8, 0, {0, 1}, {}};
  Png truncated{2, 2, 8, 6, {0, 1, 2, 3, 4}, {}};
  Png badDepth{1, 1, 3, 6, {0, 1, 2, 3, 4}, {}};
  Bytes badCrc = Png{}.Write();
  badCrc[29] ^= 0xFF;  // the IHDR's checksum
  const std::string jpeg = "\xFF\xD8\xFF\xE0\x00\x10JFIF";
  const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
  const Case cases[] = {
      {"empty", {}, "no picture data"},
      {"JPEG", Bytes(jpeg.begin(), jpeg.end()), "not a PNG picture"},
      {"GIF", Bytes(gif.begin(), gif.end()), "not a PNG picture"},
      {"only the signature", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, "header"},
      {"wider than the limit", wide.Write(), "picture too large"},
      {"taller than the limit", tall.Write(), "picture too large"},
      {"more decoded bytes than the limit", square.Write(), "picture too large: 8192 x 8192"},
      {"fewer rows than the header says", truncated.Write(), "pixels"},
      {"a bit depth PNG does not have", badDepth.Write(), "header"},
      {"a damaged header checksum", badCrc, "checksum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto image = Decode(c.bytes, &error);
    EXPECT_FALSE(image);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ImageDecoder, AChunkOverTheChunkLimitIsPassedOver) {
  // 2 MiB of text metadata, over the 1 MiB a chunk may take in the decoder's memory: the
  // pixels still decode.
  Png png{1, 1, 8, 6, {0, 1, 2, 3, 4}, {{"tEXt", Bytes(2 * 1024 * 1024, 'a')}}};
  png.before[0].second[0] = 'K';
  png.before[0].second[1] = 0;
  std::string error;
  auto image = Decode(png.Write(), &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->rgba, (Bytes{1, 2, 3, 4}));
}

TEST(ImageDecoder, APictureAtTheSideLimitDecodes) {
  // One row of 8192 grey pixels: at the width limit, far from the byte limit.
  Png row{kMaxPictureSide, 1, 8, 0, Bytes(1 + kMaxPictureSide, 0x7F), {}};
  row.rows[0] = 0;
  std::string error;
  auto image = Decode(row.Write(), &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, static_cast<int>(kMaxPictureSide));
  EXPECT_EQ(image->rgba.size(), size_t{kMaxPictureSide} * 4);
  EXPECT_EQ(image->rgba[4 * 100], 0x7F);
}

}  // namespace
}  // namespace quillora
