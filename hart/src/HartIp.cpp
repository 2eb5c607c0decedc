// HART-IP messages to and from bytes, and the messages of a TCP stream.

#include "hart/HartIp.hpp"

#include <limits>

namespace dd::hart::ip {
namespace {

// A session initiate body is one master-type byte followed by the four-byte inactivity timer, most
// significant byte first.
constexpr std::size_t kSessionInitiateSize = 5;

// Any byte that names none of the five listed types falls out of the switch and counts as unknown.
bool knownType(std::uint8_t type) {
  switch (static_cast<MessageType>(type)) {
    case MessageType::Request:
    case MessageType::Response:
    case MessageType::Publish:
    case MessageType::Error:
    case MessageType::Nak:
      return true;
  }
  return false;
}

// Direct PDU and the audit log belong to version 2.
bool knownId(std::uint8_t id, std::uint8_t version) {
  // An id outside the listed ones falls out of the switch and is unknown in every version.
  switch (static_cast<MessageId>(id)) {
    case MessageId::SessionInitiate:
    case MessageId::SessionClose:
    case MessageId::KeepAlive:
    case MessageId::TokenPassingPdu:
      return true;
    case MessageId::DirectPdu:
    case MessageId::ReadAuditLog:
      return version >= kSecureVersion;
  }
  return false;
}

// Big-endian: the bytes {0x01, 0x2C} give 0x012C, that is 300. The caller must supply at least two
// bytes.
std::uint16_t readU16(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

}  // namespace

// Looks the code up in a fixed table by linear search; a status the table lacks comes back as its
// number, so 42 gives "status 42".
std::string statusText(std::uint8_t status) {
  struct Entry {
    std::uint8_t status;
    const char* text;
  };
  static constexpr Entry kTexts[] = {
      {status::kSuccess, "success"},
      {status::kInvalidSelection, "invalid selection"},
      {status::kTooFewDataBytes, "too few data bytes"},
      {status::kDeviceSpecificError, "device-specific command error"},
      {status::kSetToNearest, "set to nearest possible value"},
      {status::kSecurityNotInitialized, "security not initialized"},
      {status::kVersionNotSupported, "version not supported"},
      {status::kAllSessionsInUse, "all sessions in use"},
      {status::kSessionAlreadyExists, "session already exists"},
      {status::kCommandNotImplemented, "command not implemented"},
  };
  for (const Entry& entry : kTexts) {
    if (entry.status == status) return entry.text;
  }
  return "status " + std::to_string(status);
}

// The byte count written into the header is the whole message, header included: a body of 5 bytes
// gives 13, sent as 0x00 0x0D. The size check runs before the count is narrowed to two bytes, so
// an oversized body is an error rather than a wrapped count.
Result<std::vector<std::uint8_t>> encodeMessage(const Message& message) {
  const std::size_t size = kHeaderSize + message.body.size();
  if (size > kMaxMessageSize) {
    return makeError(Errc::kBadMessage, "a body of " + std::to_string(message.body.size()) +
                                            " bytes does not fit a message (at most " +
                                            std::to_string(kMaxMessageSize - kHeaderSize) + ")");
  }
  const Header& header = message.header;
  std::vector<std::uint8_t> out{
      header.version,
      static_cast<std::uint8_t>(header.type),
      static_cast<std::uint8_t>(header.id),
      header.status,
      static_cast<std::uint8_t>(header.sequence >> 8),
      static_cast<std::uint8_t>(header.sequence),
      static_cast<std::uint8_t>(size >> 8),
      static_cast<std::uint8_t>(size),
  };
  out.insert(out.end(), message.body.begin(), message.body.end());
  return out;
}

// Checks in this order and reports only the first failure: version, then type, then id against
// that version's ids.
HeaderFault headerFault(const Header& header, std::uint8_t version) {
  if (header.version != version) return HeaderFault::kOtherVersion;
  if (!knownType(static_cast<std::uint8_t>(header.type))) return HeaderFault::kUnknownType;
  if (!knownId(static_cast<std::uint8_t>(header.id), version)) return HeaderFault::kUnknownId;
  return HeaderFault::kNone;
}

Result<Header> decodeHeader(std::span<const std::uint8_t> bytes, HeaderCheck check) {
  if (bytes.size() < kHeaderSize) {
    return makeError(Errc::kTruncated,
                     "a message header has 8 bytes, " + std::to_string(bytes.size()) + " present");
  }
  Header header{
      .version = bytes[0],
      .type = static_cast<MessageType>(bytes[1]),
      .id = static_cast<MessageId>(bytes[2]),
      .status = bytes[3],
      .sequence = readU16(bytes.subspan(4)),
      .byteCount = readU16(bytes.subspan(6)),
  };
  // kFrameOnly skips the version, type and id checks. With kKnownVersions, a header that claims
  // the secure version is judged by version 2's ids; any other header is judged as version 1.
  if (check != HeaderCheck::kFrameOnly) {
    const bool either = check == HeaderCheck::kKnownVersions && header.version == kSecureVersion;
    switch (headerFault(header, either ? kSecureVersion : kVersion)) {
      case HeaderFault::kOtherVersion:
        return makeError(Errc::kBadMessage, "version " + std::to_string(bytes[0]) +
                                                " is not supported (version 1 only)");
      case HeaderFault::kUnknownType:
        return makeError(Errc::kBadMessage,
                         "message type " + std::to_string(bytes[1]) + " is unknown");
      case HeaderFault::kUnknownId:
        return makeError(Errc::kBadMessage,
                         "message id " + std::to_string(bytes[2]) + " is unknown");
      case HeaderFault::kNone:
        break;
    }
  }
  // This runs even under kFrameOnly. Every accepted header therefore claims at least its own 8
  // bytes, so MessageReader::next always consumes something.
  if (header.byteCount < kHeaderSize) {
    return makeError(Errc::kBadByteCount, "byte count " + std::to_string(header.byteCount) +
                                              " is less than the header's 8 bytes");
  }
  return header;
}

Result<Message> decodeMessage(std::span<const std::uint8_t> bytes, HeaderCheck check) {
  auto header = decodeHeader(bytes, check);
  if (!header) return header.error();
  const std::size_t size = header->byteCount;
  // The span must hold exactly one message. With a byte count of 13, 10 bytes present gives
  // kTruncated, and 15 gives kBadByteCount.
  if (bytes.size() != size) {
    return makeError(bytes.size() < size ? Errc::kTruncated : Errc::kBadByteCount,
                     "byte count " + std::to_string(size) + ", " + std::to_string(bytes.size()) +
                         " bytes present");
  }
  const auto body = bytes.subspan(kHeaderSize);
  return Message{*header, {body.begin(), body.end()}};
}

void MessageReader::feed(std::span<const std::uint8_t> bytes) {
  // After a bad header the stream is lost: keep that header, so that next() keeps saying so,
  // and nothing more.
  if (buffer_.size() >= kHeaderSize && !decodeHeader(buffer_, check_)) return;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

// Nothing is consumed until the whole header is present, and then until all byteCount bytes are.
// Bytes after the message stay in the buffer for the next call.
std::optional<Result<Message>> MessageReader::next() {
  if (buffer_.size() < kHeaderSize) return std::nullopt;
  auto header = decodeHeader(buffer_, check_);
  if (!header) {
    // Cutting the buffer back to the bad header makes feed() refuse further bytes, so every later
    // call returns this same error.
    buffer_.resize(kHeaderSize);
    return Result<Message>(header.error());
  }
  const std::size_t size = header->byteCount;
  if (buffer_.size() < size) return std::nullopt;
  auto message = decodeMessage(std::span<const std::uint8_t>(buffer_).first(size), check_);
  // Erasing exactly the decoded size keeps any following message intact at the front of the
  // buffer.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
  return message;
}

// The timer is written most significant byte first: 30000 ms (0x00007530) becomes 00 00 75 30
// after the master-type byte.
std::vector<std::uint8_t> encodeSessionInitiate(const SessionInitiate& body) {
  const std::uint32_t timer = body.inactivityTimerMs;
  return {
      body.masterType,
      static_cast<std::uint8_t>(timer >> 24),
      static_cast<std::uint8_t>(timer >> 16),
      static_cast<std::uint8_t>(timer >> 8),
      static_cast<std::uint8_t>(timer),
  };
}

Result<SessionInitiate> decodeSessionInitiate(std::span<const std::uint8_t> body) {
  // Longer bodies are read too: a later version may append fields.
  if (body.size() < kSessionInitiateSize) {
    return makeError(Errc::kBadMessage, "a session initiate body has 5 bytes, " +
                                            std::to_string(body.size()) + " present");
  }
  // Bytes past the fifth are not read; the timer is rebuilt from bytes 1 to 4, most significant
  // first.
  return SessionInitiate{
      .masterType = body[0],
      .inactivityTimerMs = (std::uint32_t{body[1]} << 24) | (std::uint32_t{body[2]} << 16) |
                           (std::uint32_t{body[3]} << 8) | body[4],
  };
}

}  // namespace dd::hart::ip
