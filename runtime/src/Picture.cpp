// Pictures read from .ico files: the first image, 24 bits per pixel with a 1-bit mask.
//
// The file is a directory (ICONDIR, then one ICONDIRENTRY per image) followed by the
// images. An image is a BITMAPINFOHEADER whose height counts the colour bitmap and the mask
// together, the colour rows (blue, green, red per pixel) bottom row first, then the mask
// rows (1 = transparent, leftmost pixel in the high bit) bottom row first; every row is
// padded to a multiple of 4 bytes. All fields are little-endian.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "hostmodel/Error.hpp"
#include "runtime/Services.hpp"

namespace dd::rt {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

[[noreturn]] void invalid(const std::string& what) {
  throw Error(errc::kInvalidData, "Picture", "not a 24-bit icon: " + what);
}

// Callers check that the field lies inside `bytes`.
std::uint16_t word(Bytes bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::uint32_t doubleWord(Bytes bytes, std::size_t at) {
  return static_cast<std::uint32_t>(word(bytes, at)) |
         static_cast<std::uint32_t>(word(bytes, at + 2)) << 16;
}
std::int32_t signedDoubleWord(Bytes bytes, std::size_t at) {
  return static_cast<std::int32_t>(doubleWord(bytes, at));
}

// Bytes per row of `bits`-bit pixels, padded to 4 bytes.
std::size_t rowSize(std::int32_t width, std::size_t bits) {
  return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

class Picture final : public IPicture {
 public:
  Picture(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels,
          std::vector<bool> transparent)
      : width_(width),
        height_(height),
        pixels_(std::move(pixels)),
        transparent_(std::move(transparent)) {}

  std::int32_t Width() override { return width_; }
  std::int32_t Height() override { return height_; }
  std::int32_t BitsPerPixel() override { return kBitsPerPixel; }
  std::uint32_t Pixel(std::int32_t X, std::int32_t Y) override { return pixels_[index(X, Y)]; }
  bool Transparent(std::int32_t X, std::int32_t Y) override { return transparent_[index(X, Y)]; }

 private:
  std::size_t index(std::int32_t x, std::int32_t y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
      throw Error(errc::kOutOfRange, "Picture",
                  "(" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                      std::to_string(width_) + " x " + std::to_string(height_) + " picture");
    }
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint32_t> pixels_;  // 0xRRGGBB, top row first
  std::vector<bool> transparent_;      // top row first
};

}  // namespace

std::shared_ptr<IPicture> loadPicture(Bytes file) {
  if (file.size() < kDirectorySize) invalid("the file is shorter than its directory");
  if (word(file, 0) != 0) invalid("the directory's reserved field is not 0");
  if (word(file, 2) != kIconType)
    invalid("the file is no icon (type " + std::to_string(word(file, 2)) + ")");
  const std::size_t count = word(file, 4);
  if (count == 0) invalid("the file holds no image");
  const std::size_t directoryEnd = kDirectorySize + count * kEntrySize;
  if (file.size() < directoryEnd)
    invalid("the directory of " + std::to_string(count) + " images is truncated");

  // The first directory entry: width and height (0 meaning 256), then where the image is.
  const Bytes entry = file.subspan(kDirectorySize, kEntrySize);
  const std::int32_t entryWidth = entry[0] == 0 ? 256 : entry[0];
  const std::int32_t entryHeight = entry[1] == 0 ? 256 : entry[1];
  const std::uint32_t imageSize = doubleWord(entry, 8);
  const std::uint32_t imageOffset = doubleWord(entry, 12);
  if (imageOffset < directoryEnd) invalid("the image overlaps the directory");
  if (imageOffset > file.size() || imageSize > file.size() - imageOffset) {
    invalid("the image lies beyond the end of the file");
  }
  const Bytes image = file.subspan(imageOffset, imageSize);

  if (image.size() < kInfoHeaderSize) invalid("the image is shorter than its bitmap header");
  if (doubleWord(image, 0) != kInfoHeaderSize) invalid("the bitmap header is not 40 bytes long");
  const std::int32_t width = signedDoubleWord(image, 4);
  const std::int32_t doubleHeight = signedDoubleWord(image, 8);
  if (word(image, 12) != 1) invalid("the bitmap has more than one plane");
  if (word(image, 14) != kBitsPerPixel) invalid("the bitmap is not 24 bits per pixel");
  if (doubleWord(image, 16) != kUncompressed) invalid("the bitmap is compressed");
  // The bitmap height counts colour rows and mask rows; both must match the directory.
  if (width != entryWidth || doubleHeight != 2 * entryHeight) {
    invalid("the bitmap's size differs from the directory's " + std::to_string(entryWidth) + " x " +
            std::to_string(entryHeight));
  }
  const std::int32_t height = entryHeight;

  // At most 256 x 256 pixels, so none of these sizes can overflow.
  const std::size_t colourRow = rowSize(width, kBitsPerPixel);
  const std::size_t maskRow = rowSize(width, 1);
  const std::size_t rows = static_cast<std::size_t>(height);
  if (image.size() < kInfoHeaderSize + (colourRow + maskRow) * rows) {
    invalid("the bitmap is truncated");
  }
  const Bytes colours = image.subspan(kInfoHeaderSize, colourRow * rows);
  const Bytes mask = image.subspan(kInfoHeaderSize + colourRow * rows, maskRow * rows);

  const std::size_t columns = static_cast<std::size_t>(width);
  std::vector<std::uint32_t> pixels(columns * rows);
  std::vector<bool> transparent(columns * rows);
  for (std::size_t y = 0; y < rows; ++y) {
    const std::size_t stored = rows - 1 - y;  // bottom row first
    const Bytes colourLine = colours.subspan(stored * colourRow, colourRow);
    const Bytes maskLine = mask.subspan(stored * maskRow, maskRow);
    for (std::size_t x = 0; x < columns; ++x) {
      const std::uint32_t blue = colourLine[3 * x];
      const std::uint32_t green = colourLine[3 * x + 1];
      const std::uint32_t red = colourLine[3 * x + 2];
      pixels[y * columns + x] = red << 16 | green << 8 | blue;
      transparent[y * columns + x] = (maskLine[x / 8] >> (7 - x % 8) & 1) != 0;
    }
  }
  return std::make_shared<Picture>(width, height, std::move(pixels), std::move(transparent));
}

}  // namespace dd::rt
