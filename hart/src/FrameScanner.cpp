// Frames out of the byte stream of a serial line, which carries noise between frames (the
// carrier starting and stopping, echoes, other masters) and loses or corrupts bytes.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "FrameFormat.hpp"
#include "hart/Frame.hpp"

namespace dd::hart {
namespace {

using detail::headerOf;
using detail::isDelimiter;
using detail::kMaxFrameSize;
using detail::kPreamble;

// A frame starts after at least this many preambles: one 0xFF is too common in noise.
constexpr std::size_t kMinPreambles = 2;
// What the scanner keeps when feed() is called again and again without next(): fifteen of
// the longest frames, half a minute of a serial line. Beyond it the oldest bytes go, so that
// a stream of garbage cannot grow the buffer.
constexpr std::size_t kMaxPending = 15 * (kMinPreambles + kMaxFrameSize);

/// The length of the frame whose delimiter is the first of `bytes`, or nullopt while its
/// byte count has not arrived.
std::optional<std::size_t> frameLength(std::span<const std::uint8_t> bytes) {
  const std::size_t headerSize = headerOf(bytes[0]).size;
  if (bytes.size() < headerSize) return std::nullopt;
  return headerSize + bytes[headerSize - 1] + 1;
}

/// The index of the first delimiter at or after `from` that follows enough preambles, or
/// bytes.size().
std::size_t findDelimiter(std::span<const std::uint8_t> bytes, std::size_t from) {
  std::size_t run = 0;
  for (std::size_t i = from < kMinPreambles ? 0 : from - kMinPreambles; i < bytes.size(); ++i) {
    if (bytes[i] == kPreamble) {
      ++run;
    } else if (run >= kMinPreambles && i >= from && isDelimiter(bytes[i])) {
      return i;
    } else {
      run = 0;
    }
  }
  return bytes.size();
}

/// Whether a complete frame with a good check byte starts after `from`: then a frame at
/// `from` that is still waiting for bytes has lost some and will never be whole. Returns the
/// index of that frame's delimiter, or bytes.size().
std::size_t findWholeFrame(std::span<const std::uint8_t> bytes, std::size_t from) {
  for (std::size_t at = findDelimiter(bytes, from); at < bytes.size();
       at = findDelimiter(bytes, at + 1)) {
    const auto length = frameLength(bytes.subspan(at));
    if (length && at + *length <= bytes.size() && decodeFrame(bytes.subspan(at, *length))) {
      return at;
    }
  }
  return bytes.size();
}

}  // namespace

void FrameScanner::feed(std::span<const std::uint8_t> bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  if (buffer_.size() > kMaxPending) {
    buffer_.erase(buffer_.begin(),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(buffer_.size() - kMaxPending));
  }
}

std::optional<Result<Frame>> FrameScanner::next() {
  const auto dropFront = [this](std::size_t count) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
  };

  const std::size_t delimiter = findDelimiter(buffer_, 0);
  if (delimiter == buffer_.size()) {
    // Noise: keep only the preambles at the end, which may belong to a frame to come.
    const auto run =
        static_cast<std::size_t>(std::find_if(buffer_.rbegin(), buffer_.rend(),
                                              [](std::uint8_t b) { return b != kPreamble; }) -
                                 buffer_.rbegin());
    dropFront(buffer_.size() - std::min(run, kMinPreambles));
    return std::nullopt;
  }
  // Keep two preambles in front of the delimiter, so that the frame is found again while it
  // waits for the rest of its bytes.
  dropFront(delimiter - kMinPreambles);
  const auto stream = std::span<const std::uint8_t>(buffer_).subspan(kMinPreambles);

  const auto length = frameLength(stream);
  if (!length || *length > stream.size()) {
    // A byte lost on the line leaves a frame that waits for bytes that never come; a whole
    // frame after it shows that the wait is over.
    const std::size_t following = findWholeFrame(buffer_, kMinPreambles + 1);
    if (following == buffer_.size()) return std::nullopt;
    const std::string size = length ? " of " + std::to_string(*length) + " bytes" : "";
    std::string message = "a frame" + size + " broke off: the next frame began before it was whole";
    dropFront(following - kMinPreambles);
    return Result<Frame>(makeError(Errc::kTruncated, std::move(message)));
  }

  auto frame = decodeFrame(stream.first(*length));
  // A bad frame gives up its delimiter only: its byte count may be wrong, and the next frame
  // may begin inside the bytes it claimed.
  dropFront(frame ? kMinPreambles + *length : kMinPreambles + 1);
  return frame;
}

}  // namespace dd::hart
