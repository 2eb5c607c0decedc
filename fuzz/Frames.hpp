#pragma once
// Frames compared field by field, and the round trip every frame must survive.

#include <cstddef>
#include <string>

#include "Check.hpp"
#include "hart/Frame.hpp"

namespace dd::fuzz {

inline bool sameFrame(const hart::Frame& a, const hart::Frame& b) {
  return a.type == b.type && a.address.isUnique() == b.address.isUnique() &&
         a.address.bytes() == b.address.bytes() && a.command == b.command &&
         a.expansion == b.expansion && a.data == b.data;
}

/// A frame encodes (with and without preambles) to bytes that decode to the same frame.
inline void expectRoundTrip(const hart::Frame& frame, std::size_t preambles = 5) {
  for (const std::size_t count : {std::size_t{0}, preambles}) {
    const auto bytes = hart::encodeFrame(frame, count);
    if (!bytes) fail("a frame does not encode: " + bytes.error().message);
    const auto again = hart::decodeFrame(*bytes);
    if (!again) fail("an encoded frame does not decode: " + again.error().message);
    expect(sameFrame(*again, frame), "an encoded frame decodes to another frame");
  }
}

}  // namespace dd::fuzz
