#pragma once
// The token-passing frame: [preambles] delimiter address [expansion] command byte-count
// [data] check.
//
//  - Delimiter: bit 7 address form (1 = 5-byte unique address, 0 = 1-byte polling address),
//    bits 6-5 number of expansion bytes, bits 2-0 frame type (1 burst, 2 master to device,
//    6 device to master).
//  - Polling address byte: bit 7 primary master, bit 6 burst mode, bits 5-0 the address.
//  - Unique address: byte 0 holds the master and burst bits and the low six bits of the
//    manufacturer id, byte 1 the device type, bytes 2-4 the device id.
//  - Byte count: the data bytes; in a reply they begin with the two status bytes.
//  - Check byte: XOR of every byte from the delimiter to the last data byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hart/Result.hpp"

namespace dd::hart {

enum class FrameType : std::uint8_t {
  Burst = 1,    ///< BACK: a device publishing by itself
  Request = 2,  ///< STX: master to device
  Reply = 6,    ///< ACK: device to master
};

/// The address of a frame: a polling address (short frame) or a unique address (long
/// frame), with the master and burst bits that both forms carry.
class Address {
 public:
  /// A short-frame address 0..63.
  static Address polling(std::uint8_t address, bool primaryMaster = true);
  /// A long-frame address from the identity of command 0: the manufacturer id (its low six
  /// bits are sent), the device type and the 24-bit device id.
  static Address unique(std::uint8_t manufacturer, std::uint8_t deviceType, std::uint32_t deviceId,
                        bool primaryMaster = true);
  /// A long-frame address from its five bytes as they travel (master and burst bits of
  /// byte 0 are kept).
  static Address fromUniqueBytes(std::array<std::uint8_t, 5> bytes);

  bool isUnique() const noexcept { return unique_; }
  bool primaryMaster() const noexcept { return (bytes_[0] & 0x80) != 0; }
  bool burstMode() const noexcept { return (bytes_[0] & 0x40) != 0; }
  /// The polling address of a short frame.
  std::uint8_t pollingAddress() const noexcept { return bytes_[0] & 0x3F; }
  /// The five bytes of a long frame (or the one byte of a short frame, then four zeros).
  const std::array<std::uint8_t, 5>& bytes() const noexcept { return bytes_; }
  /// The address bytes as they travel: 1 or 5.
  std::span<const std::uint8_t> wireBytes() const noexcept {
    return {bytes_.data(), unique_ ? std::size_t{5} : std::size_t{1}};
  }

  Address withPrimaryMaster(bool primary) const;
  Address withBurstMode(bool burst) const;
  /// Whether two addresses name the same device: the same form and the same address bits,
  /// whatever the master and burst bits say.
  bool sameDevice(const Address& other) const noexcept;

  /// "polling 0" or "unique 11:98:00a1b2" (master bits left out).
  std::string describe() const;
  /// A long-frame address as a person writes it: "11:98:00a1b2" (manufacturer, device type,
  /// device id in hex; master and burst bits left out). Empty for a short frame.
  std::string uniqueText() const;

 private:
  bool unique_ = false;
  std::array<std::uint8_t, 5> bytes_{};
};

struct Frame {
  FrameType type = FrameType::Request;
  Address address;
  std::uint8_t command = 0;
  /// Expansion bytes between the address and the command (none in this device).
  std::vector<std::uint8_t> expansion;
  /// The data bytes, after the byte count.
  std::vector<std::uint8_t> data;
};

/// The frame's bytes with `preambles` bytes 0xFF in front (HART-IP carries none). Fails for
/// data longer than 255 bytes or more than 3 expansion bytes.
Result<std::vector<std::uint8_t>> encodeFrame(const Frame& frame, std::size_t preambles = 0);

/// Reads one frame that fills `bytes` exactly; leading 0xFF preambles are skipped. Every
/// length is checked before use; a bad check byte or byte count is an error.
Result<Frame> decodeFrame(std::span<const std::uint8_t> bytes);

/// The check byte of `bytes` (XOR of all).
std::uint8_t checkByte(std::span<const std::uint8_t> bytes) noexcept;

/// Finds frames in a stream of bytes from a serial line: skips noise until at least two
/// preambles and a delimiter, then collects the frame. A frame that arrives whole but is
/// wrong (check byte, byte count) is reported once as an error and skipped.
class FrameScanner {
 public:
  /// Adds received bytes.
  void feed(std::span<const std::uint8_t> bytes);
  /// The next complete frame or error, or nullopt while more bytes are needed.
  std::optional<Result<Frame>> next();
  /// Forgets everything fed so far.
  void reset() noexcept { buffer_.clear(); }
  /// Bytes waiting for the rest of their frame.
  std::size_t pending() const noexcept { return buffer_.size(); }

 private:
  std::vector<std::uint8_t> buffer_;
};

/// The two status bytes that begin the data of a reply.
struct ReplyStatus {
  /// Bit 7 of the first byte set: the first byte is a communication error summary and no
  /// command data follows.
  bool communicationError = false;
  /// The response code, or the communication error summary.
  std::uint8_t responseCode = 0;
  /// The field device status.
  std::uint8_t deviceStatus = 0;
};

/// Field device status bits.
namespace device_status {
inline constexpr std::uint8_t kMalfunction = 0x80;
inline constexpr std::uint8_t kConfigurationChanged = 0x40;
inline constexpr std::uint8_t kColdStart = 0x20;
inline constexpr std::uint8_t kMoreStatusAvailable = 0x10;
inline constexpr std::uint8_t kLoopCurrentFixed = 0x08;
inline constexpr std::uint8_t kLoopCurrentSaturated = 0x04;
inline constexpr std::uint8_t kNonPrimaryOutOfLimits = 0x02;
inline constexpr std::uint8_t kPrimaryOutOfLimits = 0x01;
}  // namespace device_status

/// Response codes: the common ones, and the meanings that the commands which write a
/// damping or range values give the codes 8 to 14. Which of them a command answers, and
/// whether as a warning or an error, is in that command's list.
namespace response_code {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooHigh = 3;
inline constexpr std::uint8_t kTooLow = 4;
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kDeviceSpecificError = 6;
inline constexpr std::uint8_t kWriteProtected = 7;
inline constexpr std::uint8_t kSetToNearest = 8;
inline constexpr std::uint8_t kLowerRangeTooHigh = 9;
inline constexpr std::uint8_t kLowerRangeTooLow = 10;
inline constexpr std::uint8_t kUpperRangeTooHigh = 11;
inline constexpr std::uint8_t kUpperRangeTooLow = 12;
inline constexpr std::uint8_t kBothRangeValuesOutOfLimits = 13;
inline constexpr std::uint8_t kSpanTooSmall = 14;
inline constexpr std::uint8_t kAccessRestricted = 16;
inline constexpr std::uint8_t kBusy = 32;
inline constexpr std::uint8_t kCommandNotImplemented = 64;
}  // namespace response_code

/// The status of a reply's data; fails when it holds fewer than two bytes.
Result<ReplyStatus> replyStatus(std::span<const std::uint8_t> data);

/// The bits of a communication error summary as words ("vertical parity, overrun").
std::string communicationErrorText(std::uint8_t summary);

}  // namespace dd::hart
