// Pictures from .ico bytes: a component hands the runtime its icon resources, and a broken
// or hostile component can hand it anything. The reader answers a picture or dd::Error;
// every pixel of the picture it answers can be read, and none outside it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "Check.hpp"
#include "hostmodel/Error.hpp"
#include "runtime/Services.hpp"

namespace {

using dd::fuzz::expect;

// Reading outside the picture is an error, never a read out of bounds.
bool refused(dd::IPicture& picture, std::int32_t x, std::int32_t y) {
  try {
    picture.Pixel(x, y);
  } catch (const dd::Error& e) {
    return e.number() == dd::errc::kOutOfRange;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::shared_ptr<dd::IPicture> picture;
  try {
    picture = dd::rt::loadPicture(std::span(data, size));
  } catch (const dd::Error&) {
    return 0;  // not an icon the runtime reads
  }
  expect(picture != nullptr, "a picture was answered as nothing");
  const std::int32_t width = picture->Width();
  const std::int32_t height = picture->Height();
  expect(width >= 1 && width <= 256 && height >= 1 && height <= 256,
         "a picture of a size no icon directory states");
  expect(picture->BitsPerPixel() == 24, "a picture not of 24 bits per pixel");
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      expect(picture->Pixel(x, y) <= 0xFFFFFF, "a pixel beyond 24 bits");
      static_cast<void>(picture->Transparent(x, y));
    }
  }
  expect(refused(*picture, width, 0) && refused(*picture, 0, height) && refused(*picture, -1, 0) &&
             refused(*picture, 0, -1),
         "a pixel outside the picture was read");
  return 0;
}
