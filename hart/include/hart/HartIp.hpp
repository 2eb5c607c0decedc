#pragma once
// HART-IP messages: an 8-byte header, then a body. Version 1 travels in the clear; version 2
// opens with a session initiate in the clear, after which every message of the session
// travels inside TLS (see PreSharedKey.hpp).
//
// Header: version (1 or 2), message type, message id, status, sequence number (2 bytes), byte
// count (2 bytes, the whole message with its header); numbers big-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hart/Result.hpp"

namespace dd::hart::ip {

inline constexpr std::uint8_t kVersion = 1;
/// The version of secure sessions.
inline constexpr std::uint8_t kSecureVersion = 2;
inline constexpr std::size_t kHeaderSize = 8;
/// The largest message, header included: its byte count has 16 bits.
inline constexpr std::size_t kMaxMessageSize = 65535;
inline constexpr std::uint16_t kDefaultPort = 5094;

enum class MessageType : std::uint8_t {
  Request = 0,
  Response = 1,
  Publish = 2,
  Error = 3,
  Nak = 15,
};

enum class MessageId : std::uint8_t {
  SessionInitiate = 0,
  SessionClose = 1,
  KeepAlive = 2,
  TokenPassingPdu = 3,
  /// Version 2: several commands to the server's own device (DirectPdu.hpp).
  DirectPdu = 4,
  /// Version 2: the server's record of its last sessions (AuditLog.hpp).
  ReadAuditLog = 5,
};

/// Status codes of a response header.
namespace status {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kDeviceSpecificError = 6;
inline constexpr std::uint8_t kSetToNearest = 8;  ///< session initiate: timer changed
/// Session initiate of version 2 to a server that serves version 1 only: the client may
/// start a version 1 session on a new connection.
inline constexpr std::uint8_t kSecurityNotInitialized = 9;
/// A message of another version; the answer carries the version the server speaks.
inline constexpr std::uint8_t kVersionNotSupported = 14;
inline constexpr std::uint8_t kAllSessionsInUse = 15;
inline constexpr std::uint8_t kSessionAlreadyExists = 16;
/// A message id the server does not know.
inline constexpr std::uint8_t kCommandNotImplemented = 64;
}  // namespace status

/// The meaning of a header status, for messages ("all sessions in use").
std::string statusText(std::uint8_t status);

struct Header {
  std::uint8_t version = kVersion;
  MessageType type = MessageType::Request;
  MessageId id = MessageId::TokenPassingPdu;
  std::uint8_t status = 0;
  std::uint16_t sequence = 0;
  /// The whole message's length; encodeMessage fills it in.
  std::uint16_t byteCount = kHeaderSize;
};

struct Message {
  Header header;
  std::vector<std::uint8_t> body;
};

/// The message's bytes, byte count filled in. Fails for a body that does not fit.
Result<std::vector<std::uint8_t>> encodeMessage(const Message& message);

/// What a side that speaks version 1 does with a header of another version, or with an
/// unknown message type or id.
enum class HeaderCheck : std::uint8_t {
  /// Refuses it: the peer speaks something else (a client).
  kVersion1Only,
  /// Frames the message by its byte count and leaves the header to the caller, who answers
  /// it (a server). `headerFault` says what is wrong with it.
  kFrameOnly,
  /// Refuses what neither version 1 nor version 2 defines, and leaves the version to the
  /// caller (a client of secure sessions, whose initiate a version 1 server answers).
  kKnownVersions,
};

/// What makes a framed header one that `version` does not define.
enum class HeaderFault : std::uint8_t { kNone, kOtherVersion, kUnknownType, kUnknownId };
HeaderFault headerFault(const Header& header, std::uint8_t version = kVersion);

/// Reads a header from the first 8 bytes. Fails for fewer bytes or a byte count below 8 (no
/// way to find the message's end); with kVersion1Only also for a version other than 1 or an
/// unknown message type or id.
Result<Header> decodeHeader(std::span<const std::uint8_t> bytes,
                            HeaderCheck check = HeaderCheck::kVersion1Only);

/// Reads one message that fills `bytes` exactly (as a UDP datagram does).
Result<Message> decodeMessage(std::span<const std::uint8_t> bytes,
                              HeaderCheck check = HeaderCheck::kVersion1Only);

/// Splits messages out of a TCP stream.
class MessageReader {
 public:
  explicit MessageReader(HeaderCheck check = HeaderCheck::kVersion1Only) : check_(check) {}
  void feed(std::span<const std::uint8_t> bytes);
  /// The next whole message or the error that makes the stream unusable (a bad header: the
  /// reader cannot find the next message after it), or nullopt while more bytes are needed.
  std::optional<Result<Message>> next();
  std::size_t pending() const noexcept { return buffer_.size(); }
  /// The bytes not yet taken as messages, taken out (a stream that turns into TLS after its
  /// session initiate hands them to TLS).
  std::vector<std::uint8_t> takePending() { return std::exchange(buffer_, {}); }

 private:
  HeaderCheck check_;
  std::vector<std::uint8_t> buffer_;
};

/// Body of a session initiate request and response.
struct SessionInitiate {
  /// 1 primary master, 0 secondary master.
  std::uint8_t masterType = 1;
  /// Inactivity close timer in milliseconds.
  std::uint32_t inactivityTimerMs = 60000;
};

std::vector<std::uint8_t> encodeSessionInitiate(const SessionInitiate& body);
Result<SessionInitiate> decodeSessionInitiate(std::span<const std::uint8_t> body);

}  // namespace dd::hart::ip
