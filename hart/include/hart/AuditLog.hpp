#pragma once
// The audit log of a HART-IP server: a record of each of its last sessions, read with the
// Read Audit Log message (id 5) inside a session.
//
// Request body: the first record wanted (1 byte, 0 the newest), how many (1 byte).
// Response body: the first record and the count it holds (1 byte each), the server's power-up
// time and the time its keys last changed (8 bytes each, seconds since 1970), the server's
// status (2 bytes), the size of one record (2 bytes, 58), then the records, newest first:
//
//   client IPv4 address            4   (zero for an IPv6 client)
//   client IPv6 address           16   (zero for an IPv4 client)
//   client port                    2
//   server port                    2
//   connect time                   8   seconds since 1970
//   disconnect time                8   seconds since 1970; 0 while the session is open
//   session status                 2   bits of session_status
//   configuration changes at start 2   the device's configuration change counter
//   configuration changes at end   2
//   publish count                  4   messages published to the client
//   request count                  4   requests received
//   response count                 4   responses sent
//
// Numbers are big-endian, as everywhere in HART-IP.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hart/Result.hpp"

namespace dd::hart::ip {

/// What happened in a session, as bits of its record's status.
namespace session_status {
inline constexpr std::uint16_t kWritesMade = 0x0001;   ///< the device's configuration changed
inline constexpr std::uint16_t kBadInitiate = 0x0002;  ///< the initiate was refused or unanswered
inline constexpr std::uint16_t kAborted = 0x0004;      ///< ended without a session close
inline constexpr std::uint16_t kTimedOut = 0x0008;     ///< ended by its inactivity timer
inline constexpr std::uint16_t kInsecure = 0x0010;     ///< a version 1 session, in the clear
}  // namespace session_status

/// The words of the bits of `status`, in bit order ("writes made, timed out"); "" for none.
std::string sessionStatusText(std::uint16_t status);

/// The server's status in an audit log response.
namespace server_status {
inline constexpr std::uint16_t kSecureSessions = 0x0001;  ///< the server has keys
inline constexpr std::uint16_t kSecureOnly = 0x0002;      ///< version 1 goes unanswered
}  // namespace server_status

inline constexpr std::size_t kAuditRecordSize = 58;

struct AuditRecord {
  std::array<std::uint8_t, 4> clientIpv4{};
  std::array<std::uint8_t, 16> clientIpv6{};
  std::uint16_t clientPort = 0;
  std::uint16_t serverPort = 0;
  std::uint64_t connectTime = 0;
  std::uint64_t disconnectTime = 0;
  std::uint16_t sessionStatus = 0;
  std::uint16_t configChangesAtStart = 0;
  std::uint16_t configChangesAtEnd = 0;
  std::uint32_t publishCount = 0;
  std::uint32_t requestCount = 0;
  std::uint32_t responseCount = 0;

  /// "127.0.0.1" or "::1"; the IPv6 address when the IPv4 one is zero.
  std::string clientAddress() const;
  bool operator==(const AuditRecord&) const = default;
};

struct AuditLogRequest {
  std::uint8_t firstRecord = 0;
  std::uint8_t count = 0;
};

struct AuditLog {
  std::uint8_t firstRecord = 0;
  std::uint64_t powerUpTime = 0;
  std::uint64_t lastSecurityChange = 0;
  std::uint16_t serverStatus = 0;
  std::vector<AuditRecord> records;
};

std::vector<std::uint8_t> encodeAuditLogRequest(const AuditLogRequest& request);
Result<AuditLogRequest> decodeAuditLogRequest(std::span<const std::uint8_t> body);

/// Fails for more than 255 records.
Result<std::vector<std::uint8_t>> encodeAuditLog(const AuditLog& log);
/// Every length is checked before use; a record size above 58 is read, the rest skipped.
Result<AuditLog> decodeAuditLog(std::span<const std::uint8_t> body);

}  // namespace dd::hart::ip
