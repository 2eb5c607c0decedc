// Token-passing frames to and from bytes, and the two status bytes that begin a reply.

#include "hart/Frame.hpp"

#include <string>

#include "FrameFormat.hpp"

namespace dd::hart {
namespace {

using detail::FrameHeader;
using detail::headerOf;
using detail::isDelimiter;
using detail::kExpansionShift;
using detail::kFrameTypeBits;
using detail::kMaxData;
using detail::kMaxExpansion;
using detail::knownFrameType;
using detail::kPreamble;
using detail::kUniqueAddressForm;

// Address bits.
constexpr std::uint8_t kMasterBit = 0x80;
constexpr std::uint8_t kBurstBit = 0x40;
constexpr std::uint8_t kAddressBits = 0x3F;

// Serial lines use 5 to 20; the byte of the description that asks for them holds 255 at most.
constexpr std::size_t kMaxPreambles = 255;

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes exactly `digits` lowercase hex digits, most significant first. Higher bits of `value` are
// dropped.
void appendHex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHexDigits[(value >> shift) & 0xFU];
  }
}

std::string hexByte(std::uint8_t value) {
  std::string text = "0x";
  appendHex(text, value, 2);
  return text;
}

std::string bytesText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

Address Address::polling(std::uint8_t address, bool primaryMaster) {
  // Bits above the six of the address would be read as the master and burst bits.
  Address result;
  // For example, polling(5, true) gives the byte 0x85, with the burst bit clear.
  result.bytes_[0] =
      static_cast<std::uint8_t>((address & kAddressBits) | (primaryMaster ? kMasterBit : 0));
  return result;
}

Address Address::unique(std::uint8_t manufacturer, std::uint8_t deviceType, std::uint32_t deviceId,
                        bool primaryMaster) {
  // The five bytes are the manufacturer's low six bits with the master bit, the device type, then
  // the low 24 bits of deviceId, highest first. 0x123456 gives 0x12, 0x34, 0x56; a deviceId above
  // 0xFFFFFF loses its top byte.
  return fromUniqueBytes({
      static_cast<std::uint8_t>((manufacturer & kAddressBits) | (primaryMaster ? kMasterBit : 0)),
      deviceType,
      static_cast<std::uint8_t>(deviceId >> 16),
      static_cast<std::uint8_t>(deviceId >> 8),
      static_cast<std::uint8_t>(deviceId),
  });
}

Address Address::fromUniqueBytes(std::array<std::uint8_t, 5> bytes) {
  Address result;
  result.unique_ = true;
  result.bytes_ = bytes;
  return result;
}

// Returns a changed copy. Only the master bit of the first byte changes, for either address form.
Address Address::withPrimaryMaster(bool primary) const {
  Address result = *this;
  result.bytes_[0] =
      static_cast<std::uint8_t>((bytes_[0] & ~kMasterBit) | (primary ? kMasterBit : 0));
  return result;
}

Address Address::withBurstMode(bool burst) const {
  Address result = *this;
  result.bytes_[0] = static_cast<std::uint8_t>((bytes_[0] & ~kBurstBit) | (burst ? kBurstBit : 0));
  return result;
}

// Master and burst bits are ignored, so a reply carrying other flag bits still matches the same
// device. Polling addresses compare only their six address bits; unique ones also compare the four
// bytes after them.
bool Address::sameDevice(const Address& other) const noexcept {
  if (unique_ != other.unique_ || (bytes_[0] & kAddressBits) != (other.bytes_[0] & kAddressBits)) {
    return false;
  }
  if (!unique_) return true;
  for (std::size_t i = 1; i < bytes_.size(); ++i) {
    if (bytes_[i] != other.bytes_[i]) return false;
  }
  return true;
}

std::string Address::describe() const {
  if (!unique_) return "polling " + std::to_string(pollingAddress());
  return "unique " + uniqueText();
}

// For example "1a:2b:123456": the manufacturer without master or burst bits, the device type, then
// the 24-bit id as six digits. A polling address gives an empty text.
std::string Address::uniqueText() const {
  if (!unique_) return {};
  std::string text;
  appendHex(text, bytes_[0] & kAddressBits, 2);
  text += ':';
  appendHex(text, bytes_[1], 2);
  text += ':';
  appendHex(text, (std::uint32_t{bytes_[2]} << 16) | (std::uint32_t{bytes_[3]} << 8) | bytes_[4],
            6);
  return text;
}

Result<std::vector<std::uint8_t>> encodeFrame(const Frame& frame, std::size_t preambles) {
  const auto type = static_cast<std::uint8_t>(frame.type);
  // Every check runs before any output is built, so a failure never returns a partial frame.
  if (!knownFrameType(type)) {
    return makeError(Errc::kBadDelimiter, "frame type " + std::to_string(type) + " is unknown");
  }
  if (frame.data.size() > kMaxData) {
    return makeError(Errc::kValueOutOfRange, "a frame carries at most 255 data bytes, not " +
                                                 std::to_string(frame.data.size()));
  }
  if (frame.expansion.size() > kMaxExpansion) {
    return makeError(Errc::kValueOutOfRange, "a frame carries at most 3 expansion bytes, not " +
                                                 std::to_string(frame.expansion.size()));
  }
  if (preambles > kMaxPreambles) {
    return makeError(Errc::kValueOutOfRange,
                     "at most 255 preambles, not " + std::to_string(preambles));
  }

  const auto address = frame.address.wireBytes();
  std::vector<std::uint8_t> out;
  // The 4 covers the delimiter, command, byte count and check byte.
  out.reserve(preambles + 4 + address.size() + frame.expansion.size() + frame.data.size());
  out.assign(preambles, kPreamble);
  // The delimiter combines the unique-address flag, the expansion count shifted into its field,
  // and the frame type. The expansion count is at most 3 here.
  out.push_back(static_cast<std::uint8_t>((frame.address.isUnique() ? kUniqueAddressForm : 0) |
                                          (frame.expansion.size() << kExpansionShift) | type));
  out.insert(out.end(), address.begin(), address.end());
  out.insert(out.end(), frame.expansion.begin(), frame.expansion.end());
  out.push_back(frame.command);
  out.push_back(static_cast<std::uint8_t>(frame.data.size()));
  out.insert(out.end(), frame.data.begin(), frame.data.end());
  // The check byte covers the delimiter through the data, not the preambles.
  out.push_back(checkByte(std::span(out).subspan(preambles)));
  return out;
}

Result<Frame> decodeFrame(std::span<const std::uint8_t> bytes) {
  std::size_t start = 0;
  while (start < bytes.size() && bytes[start] == kPreamble) ++start;
  const auto telegram = bytes.subspan(start);
  if (telegram.empty()) return makeError(Errc::kTruncated, "no delimiter after the preambles");

  const std::uint8_t delimiter = telegram[0];
  if (!isDelimiter(delimiter)) {
    return makeError(Errc::kBadDelimiter, "delimiter " + hexByte(delimiter) + " is no frame type");
  }
  // headerOf gives the header length for this delimiter, from the delimiter through the byte
  // count, which ends the header.
  const FrameHeader header = headerOf(delimiter);
  const std::size_t headerSize = header.size;
  if (telegram.size() < headerSize) {
    return makeError(Errc::kTruncated, "frame of " + bytesText(telegram.size()) +
                                           " ends before its byte count (byte " +
                                           std::to_string(headerSize) + ")");
  }
  // The byte count is the last header byte, and the command is the byte before it. A frame is its
  // header, its data and one check byte.
  const std::size_t dataSize = telegram[headerSize - 1];
  const std::size_t frameSize = headerSize + dataSize + 1;
  if (telegram.size() < frameSize) {
    return makeError(Errc::kTruncated, "byte count " + std::to_string(dataSize) + " announces " +
                                           bytesText(frameSize) + ", " +
                                           std::to_string(telegram.size()) + " present");
  }
  // Bytes beyond the frame are an error rather than ignored, so the span must hold exactly one
  // frame.
  if (telegram.size() > frameSize) {
    return makeError(Errc::kBadByteCount, "byte count " + std::to_string(dataSize) + " announces " +
                                              bytesText(frameSize) + ", " +
                                              std::to_string(telegram.size()) + " present");
  }
  const std::uint8_t expected = checkByte(telegram.first(frameSize - 1));
  if (telegram[frameSize - 1] != expected) {
    return makeError(Errc::kBadCheckByte, "check byte " + hexByte(telegram[frameSize - 1]) +
                                              ", expected " + hexByte(expected));
  }

  Frame frame;
  frame.type = static_cast<FrameType>(delimiter & kFrameTypeBits);
  if (header.uniqueAddress) {
    std::array<std::uint8_t, 5> address{};
    // The unique address starts right after the delimiter.
    for (std::size_t i = 0; i < address.size(); ++i) address[i] = telegram[1 + i];
    frame.address = Address::fromUniqueBytes(address);
  } else {
    // The polling byte keeps its master and burst bits as they came.
    frame.address = Address::polling(telegram[1] & kAddressBits, (telegram[1] & kMasterBit) != 0)
                        .withBurstMode((telegram[1] & kBurstBit) != 0);
  }
  // The expansion bytes sit between the address and the command.
  const auto expansion = telegram.subspan(1 + header.addressSize, header.expansionSize);
  frame.expansion.assign(expansion.begin(), expansion.end());
  frame.command = telegram[headerSize - 2];
  const auto data = telegram.subspan(headerSize, dataSize);
  frame.data.assign(data.begin(), data.end());
  return frame;
}

std::uint8_t checkByte(std::span<const std::uint8_t> bytes) noexcept {
  std::uint8_t check = 0;
  // XOR of all bytes. Over a whole frame, including its check byte, the result is 0.
  for (const std::uint8_t byte : bytes) check ^= byte;
  return check;
}

// Only the first two bytes are read. The response code keeps the whole first byte, top bit
// included. When that bit is set, the byte can be passed to communicationErrorText.
Result<ReplyStatus> replyStatus(std::span<const std::uint8_t> data) {
  if (data.size() < 2) {
    return makeError(Errc::kReplyTooShort,
                     "reply data of " + bytesText(data.size()) + " lacks the two status bytes");
  }
  return ReplyStatus{
      .communicationError = (data[0] & 0x80) != 0,
      .responseCode = data[0],
      .deviceStatus = data[1],
  };
}

std::string communicationErrorText(std::uint8_t summary) {
  struct Bit {
    std::uint8_t mask;
    const char* text;
  };
  // Bits are listed from 0x40 down, so the text follows bit order. 0x80, the bit that marks the
  // summary, is not named.
  static constexpr Bit kBits[] = {
      {0x40, "vertical parity"},     {0x20, "overrun"},           {0x10, "framing"},
      {0x08, "longitudinal parity"}, {0x04, "reserved bit 0x04"}, {0x02, "buffer overflow"},
      {0x01, "reserved bit 0x01"},
  };
  std::string text;
  // For example, 0x28 gives "overrun, longitudinal parity", and 0x80 alone gives "no error bit
  // set".
  for (const Bit& bit : kBits) {
    if ((summary & bit.mask) == 0) continue;
    if (!text.empty()) text += ", ";
    text += bit.text;
  }
  return text.empty() ? "no error bit set" : text;
}

}  // namespace dd::hart
