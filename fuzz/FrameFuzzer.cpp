// Telegrams from a serial line or a HART-IP body: decodeFrame on the stream, and the
// FrameScanner fed it in pieces.
//
// Input: one byte that says how the stream is cut into pieces (0: whole), then the stream.
//
// Properties: a frame that decodes re-encodes to the telegram it came from and decodes to
// the same frame; every frame the scanner finds does the same; the scanner ends every
// round of next() and keeps a bounded buffer; a frame in which no two preambles follow
// each other comes out of the scanner whole, however it is cut.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Check.hpp"
#include "Frames.hpp"
#include "Pieces.hpp"
#include "hart/Frame.hpp"

namespace {

using dd::fuzz::expect;
using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kPreamble = 0xFF;
// The scanner keeps fifteen of the longest frames with their preambles (2 + 267 bytes).
constexpr std::size_t kScannerKeeps = 15 * (2 + 267);

std::size_t preamblesOf(Bytes bytes) {
  return static_cast<std::size_t>(
      std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != kPreamble; }) -
      bytes.begin());
}

void checkDecoded(const dd::hart::Frame& frame, Bytes stream) {
  const auto telegram = stream.subspan(preamblesOf(stream));
  const auto encoded = dd::hart::encodeFrame(frame);
  expect(encoded.ok(), "a decoded frame does not encode");
  expect(std::equal(encoded->begin(), encoded->end(), telegram.begin(), telegram.end()),
         "a decoded frame encodes to other bytes than it came from");
  dd::fuzz::expectRoundTrip(frame);
}

void scan(Bytes stream, std::uint8_t cut) {
  dd::hart::FrameScanner scanner;
  std::size_t results = 0;
  dd::fuzz::inPieces(stream, cut, [&](Bytes piece) {
    scanner.feed(piece);
    expect(scanner.pending() <= kScannerKeeps, "the scanner keeps more than it should");
    while (auto result = scanner.next()) {
      // Every result gives up at least one byte of the stream.
      expect(++results <= stream.size(), "the scanner reports more results than bytes");
      if (*result) dd::fuzz::expectRoundTrip(**result);
    }
  });
}

bool twoPreamblesInARow(Bytes bytes) {
  return std::adjacent_find(bytes.begin(), bytes.end(), [](std::uint8_t a, std::uint8_t b) {
           return a == kPreamble && b == kPreamble;
         }) != bytes.end();
}

// A frame after two preambles comes out whole, unless its own bytes hold what looks like
// another frame's start: the scanner then rightly takes that for a frame that broke off.
void scanWhole(const dd::hart::Frame& frame, std::uint8_t cut) {
  const auto telegram = dd::hart::encodeFrame(frame, 2);
  if (!telegram || twoPreamblesInARow(Bytes(*telegram).subspan(2))) return;
  dd::hart::FrameScanner scanner;
  std::vector<dd::hart::Result<dd::hart::Frame>> results;
  dd::fuzz::inPieces(*telegram, cut, [&](Bytes piece) {
    scanner.feed(piece);
    while (auto result = scanner.next()) results.push_back(std::move(*result));
  });
  expect(results.size() == 1 && results.front().ok(),
         "a whole frame fed in pieces did not come out as one frame");
  expect(dd::fuzz::sameFrame(*results.front(), frame), "the scanner found another frame");
  expect(scanner.pending() == 0, "the scanner keeps bytes after a whole frame");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t cut = data[0];
  const Bytes stream(data + 1, size - 1);
  if (const auto frame = dd::hart::decodeFrame(stream)) {
    checkDecoded(*frame, stream);
    scanWhole(*frame, cut);
  }
  scan(stream, cut);
  return 0;
}
