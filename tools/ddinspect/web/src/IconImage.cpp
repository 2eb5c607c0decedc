/*
 * Writes a picture into an in-memory BMP file: a 14-byte file header, then a 108-byte info header
 * with bit-field masks for 32-bit pixels, then the rows from the top down. Every field is written
 * little-endian through put16 and put32. A pixel the picture reports as transparent gets alpha 0,
 * and every other pixel gets alpha 0xFF.
 */
#include "IconImage.hpp"

namespace ddinspect::web {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 108;  // BITMAPV4HEADER
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kSrgb = 0x73524742;  // 'sRGB'

// Writes the low byte first, which is how every multi-byte BMP field is stored.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> bmpOf(dd::IPicture& picture) {
  const std::int32_t width = picture.Width();
  const std::int32_t height = picture.Height();
  // A picture with no area, or one larger than 1024 on either side, gives an empty vector. The
  // bound also keeps 4 * pixels (at most 4 MiB) well inside 32 bits.
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return {};
  const auto pixels = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  std::vector<std::uint8_t> out;
  out.reserve(offset + 4 * pixels);
  out.push_back('B');
  out.push_back('M');
  // The file size is the 122 header bytes plus 4 bytes a pixel; for example, a 16x16 picture gives
  // 122 + 1024 = 1146.
  put32(out, offset + 4 * pixels);
  put32(out, 0);
  put32(out, offset);
  put32(out, kInfoHeaderSize);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(-height));  // negative: the first row is the top
  put16(out, 1);
  put16(out, 32);
  put32(out, kBitFields);
  put32(out, 4 * pixels);
  put32(out, 2835);  // 72 dots an inch
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0x00FF0000);  // red, green, blue, alpha masks
  put32(out, 0x0000FF00);
  put32(out, 0x000000FF);
  put32(out, 0xFF000000);
  put32(out, kSrgb);
  for (int i = 0; i < 12; ++i) put32(out, 0);  // end points and gamma, unused for sRGB
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t alpha = picture.Transparent(x, y) ? 0 : 0xFF;
      // Only the low 24 bits of Pixel are kept, so any high bits the picture returns cannot
      // override the alpha taken from Transparent.
      put32(out, (alpha << 24) | (picture.Pixel(x, y) & 0x00FFFFFF));
    }
  }
  return out;
}

}  // namespace ddinspect::web
