#pragma once
// A picture of the component's resources as a file a browser shows: a BMP of 32 bits a
// pixel whose alpha channel carries the picture's mask.

#include <cstdint>
#include <vector>

#include "hostmodel/Services.hpp"

namespace ddinspect::web {

/// The picture as a BMP file (BITMAPV4HEADER, top-down rows, transparent pixels alpha 0).
std::vector<std::uint8_t> bmpOf(dd::IPicture& picture);

}  // namespace ddinspect::web
