#pragma once
// The time a HART modem line takes: what a serial server follows when it paces a
// pseudo-terminal as a modem would, what a host allows for a reply, and the floor a
// benchmark measures a serial read against.
//
// A character is 11 bits on the line (a start bit, 8 data bits, odd parity, a stop bit), so
// at the FSK modem's 1200 bit/s one takes 11/1200 s, 9.17 ms. A transaction is the request's
// characters, the device's turnaround, then the reply's characters; the preambles (0xFF) in
// front of either are characters like any other.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace dd::hart {

/// Bits of one character: start bit, 8 data bits, odd parity bit, stop bit.
inline constexpr unsigned kBitsPerCharacter = 11;
/// The bit rate of a HART FSK modem.
inline constexpr unsigned kModemBitRate = 1200;
/// The fastest line a server paces: the fastest rate common serial ports offer.
inline constexpr unsigned kMaxPacedBitRate = 115200;
/// The simulated device's turnaround: from the last character of a request to the first
/// character of its reply. About two character times at 1200 bit/s, a device that answers
/// promptly; a host waits far longer (its reply timeout) before it asks again.
inline constexpr std::chrono::milliseconds kDeviceTurnaround{20};

/// The time `characters` take on a line at `bitRate` bit/s (which must be positive),
/// rounded down to the nanosecond.
constexpr std::chrono::nanoseconds lineTime(std::size_t characters, unsigned bitRate) {
  constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(
      std::uint64_t{characters} * kBitsPerCharacter * kNanosecondsPerSecond / bitRate));
}

/// How a paced line runs.
struct LinePacing {
  /// Bits a second, 1 to kMaxPacedBitRate.
  unsigned bitRate = kModemBitRate;
  /// From the end of a request to the start of its reply.
  std::chrono::milliseconds turnaround = kDeviceTurnaround;
};

/// The device's side of a paced line on a port that delivers everything at once (a
/// pseudo-terminal): when what it heard would have ended on the line, and when each
/// character of its replies would have arrived at the host. It reads no clock: the caller
/// says when things happen.
class PacedLine {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit PacedLine(LinePacing pacing) : pacing_(pacing) {}

  /// `characters` came in at `at` all at once, as a host's write does on a pseudo-terminal:
  /// on the line they take their own time, after whatever was heard before them.
  void heard(std::size_t characters, TimePoint at) {
    heardUntil_ = std::max(heardUntil_, at) + lineTime(characters, pacing_.bitRate);
  }

  /// A reply of `characters` to what was heard so far, made at `now`: when its first
  /// character starts. It waits the turnaround after the last character heard and for the
  /// end of the reply before it, and never starts before `now`.
  TimePoint reply(std::size_t characters, TimePoint now) {
    const TimePoint start = std::max({heardUntil_ + pacing_.turnaround, sentUntil_, now});
    sentUntil_ = start + lineTime(characters, pacing_.bitRate);
    return start;
  }

  /// When the character at `index` of a reply that started at `start` has arrived whole.
  TimePoint arrival(TimePoint start, std::size_t index) const {
    return start + lineTime(index + 1, pacing_.bitRate);
  }

  const LinePacing& pacing() const noexcept { return pacing_; }

 private:
  LinePacing pacing_;
  TimePoint heardUntil_{};
  TimePoint sentUntil_{};
};

}  // namespace dd::hart
