// Pictures from .ico bytes: pixels and mask of a valid icon, and broken files refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "runtime/Services.hpp"

namespace dd::rt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::raised;

// A 3 x 2 icon, written out field by field. Colours, top row: red, green, 0x123456;
// bottom row: white, black, blue. Transparent: top left and bottom right.
// clang-format off
const Bytes kIcon = {
    // directory: reserved, type 1 (icon), 1 image
    0, 0, 1, 0, 1, 0,
    // entry: 3 x 2, no palette, reserved, 1 plane, 24 bits, 72 bytes, at offset 22
    3, 2, 0, 0, 1, 0, 24, 0, 72, 0, 0, 0, 22, 0, 0, 0,
    // bitmap header: 40 bytes, width 3, height 4 (colours and mask), 1 plane, 24 bits,
    // uncompressed, 32 bytes of rows, then resolution and palette fields unused
    40, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 32, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // colour rows, bottom first: blue, green, red per pixel, padded from 9 to 12 bytes
    0xFF, 0xFF, 0xFF,  0x00, 0x00, 0x00,  0xFF, 0x00, 0x00,  0xEE, 0xEE, 0xEE,  // white, black, blue
    0x00, 0x00, 0xFF,  0x00, 0xFF, 0x00,  0x56, 0x34, 0x12,  0xEE, 0xEE, 0xEE,  // red, green, 0x123456
    // mask rows, bottom first: leftmost pixel in the high bit, padded to 4 bytes
    0b00100000, 0, 0, 0,  // bottom right transparent
    0b10000000, 0, 0, 0,  // top left transparent
};
// clang-format on

TEST(Picture, ReadsPixelsTopDownFromBgr) {
  const auto picture = loadPicture(kIcon);
  ASSERT_EQ(picture->Width(), 3);
  ASSERT_EQ(picture->Height(), 2);
  EXPECT_EQ(picture->BitsPerPixel(), 24);
  const std::uint32_t expected[2][3] = {{0xFF0000, 0x00FF00, 0x123456},
                                        {0xFFFFFF, 0x000000, 0x0000FF}};
  const bool transparent[2][3] = {{true, false, false}, {false, false, true}};
  for (std::int32_t y = 0; y < 2; ++y) {
    for (std::int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(picture->Pixel(x, y), expected[y][x]) << x << "," << y;
      EXPECT_EQ(picture->Transparent(x, y), transparent[y][x]) << x << "," << y;
    }
  }
}

TEST(Picture, CoordinatesOutsideAreOutOfRange) {
  const auto picture = loadPicture(kIcon);
  const std::pair<std::int32_t, std::int32_t> outside[] = {{-1, 0}, {0, -1}, {3, 0},
                                                           {0, 2},  {3, 2},  {INT32_MIN, 0}};
  for (const auto& point : outside) {
    const auto [x, y] = point;
    const auto pixel = [&, x = x, y = y] { picture->Pixel(x, y); };
    const auto transparent = [&, x = x, y = y] { picture->Transparent(x, y); };
    EXPECT_EQ(raised(pixel).number(), errc::kOutOfRange) << x << "," << y;
    EXPECT_EQ(raised(transparent).number(), errc::kOutOfRange);
  }
}

TEST(Picture, ExtraBytesAfterTheImageAreIgnored) {
  Bytes longer = kIcon;
  longer.resize(longer.size() + 10, 0xAB);
  EXPECT_EQ(loadPicture(longer)->Pixel(2, 0), 0x123456u);
}

void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, static_cast<std::uint16_t>(value));
  put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

struct Broken {
  const char* what;
  std::function<void(Bytes&)> change;
};

// Field offsets in kIcon: directory 0, entry 6 (size 14, offset 18), bitmap header 22.
const Broken kBroken[] = {
    {"empty file", [](Bytes& b) { b.clear(); }},
    {"directory only", [](Bytes& b) { b.resize(6); }},
    {"entry cut short", [](Bytes& b) { b.resize(21); }},
    {"header cut short", [](Bytes& b) { b.resize(40); }},
    {"last mask byte missing", [](Bytes& b) { b.pop_back(); }},
    {"reserved not 0", [](Bytes& b) { put16(b, 0, 1); }},
    {"a cursor", [](Bytes& b) { put16(b, 2, 2); }},
    {"no image", [](Bytes& b) { put16(b, 4, 0); }},
    {"directory beyond the end", [](Bytes& b) { put16(b, 4, 100); }},
    {"directory over the image", [](Bytes& b) { put16(b, 4, 2); }},
    {"image size beyond the end", [](Bytes& b) { put32(b, 14, 73); }},
    {"image size huge", [](Bytes& b) { put32(b, 14, 0xFFFFFFFF); }},
    {"image size too small for the rows", [](Bytes& b) { put32(b, 14, 71); }},
    {"image size too small for the header", [](Bytes& b) { put32(b, 14, 39); }},
    {"offset beyond the end", [](Bytes& b) { put32(b, 18, 1000); }},
    {"offset near the top", [](Bytes& b) { put32(b, 18, 0xFFFFFFF0); }},
    {"offset into the directory", [](Bytes& b) { put32(b, 18, 2); }},
    {"header size 108", [](Bytes& b) { put32(b, 22, 108); }},
    {"width 0", [](Bytes& b) { put32(b, 26, 0); }},
    {"width negative", [](Bytes& b) { put32(b, 26, static_cast<std::uint32_t>(-3)); }},
    {"width larger than the entry's", [](Bytes& b) { put32(b, 26, 0x7FFFFFFF); }},
    {"height without the mask", [](Bytes& b) { put32(b, 30, 2); }},
    {"height odd", [](Bytes& b) { put32(b, 30, 5); }},
    {"height negative (top-down)", [](Bytes& b) { put32(b, 30, static_cast<std::uint32_t>(-4)); }},
    {"two planes", [](Bytes& b) { put16(b, 34, 2); }},
    {"32 bits per pixel", [](Bytes& b) { put16(b, 36, 32); }},
    {"compressed", [](Bytes& b) { put32(b, 38, 1); }},
    {"entry wider than the bitmap", [](Bytes& b) { b[6] = 4; }},
    {"entry says 256 wide", [](Bytes& b) { b[6] = 0; }},
};

TEST(Picture, BrokenFilesAreInvalidData) {
  for (const Broken& broken : kBroken) {
    Bytes bytes = kIcon;
    broken.change(bytes);
    EXPECT_EQ(raised([&] { loadPicture(bytes); }).number(), errc::kInvalidData) << broken.what;
  }
}

TEST(Picture, EveryTruncationIsInvalidData) {
  for (std::size_t size = 0; size < kIcon.size(); ++size) {
    const Bytes truncated(kIcon.begin(), kIcon.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(raised([&] { loadPicture(truncated); }).number(), errc::kInvalidData) << size;
  }
}

}  // namespace
}  // namespace dd::rt
