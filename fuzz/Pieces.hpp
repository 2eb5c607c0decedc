#pragma once
// A stream handed to a reader in pieces, as a serial line or a TCP connection delivers it:
// now a byte, now a few, now and then a long run. The cut follows from one byte of the
// input, so that an input always cuts its stream the same way; 0 hands it over whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace dd::fuzz {

template <class Feed>
void inPieces(std::span<const std::uint8_t> stream, std::uint8_t cut, Feed feed) {
  if (cut == 0) {
    feed(stream);
    return;
  }
  std::uint32_t state = cut;
  while (!stream.empty()) {
    state = state * 1664525U + 1013904223U;
    const bool longRun = (state >> 28) == 0;
    const std::size_t wanted = longRun ? (state >> 8) % 512 + 1 : (state >> 16) % 8 + 1;
    const std::size_t length = std::min(wanted, stream.size());
    feed(stream.first(length));
    stream = stream.subspan(length);
  }
}

}  // namespace dd::fuzz
