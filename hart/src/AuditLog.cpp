// Read Audit Log requests and responses to and from bytes.

#include "hart/AuditLog.hpp"

#include <algorithm>

#include <arpa/inet.h>

#include "BigEndian.hpp"

namespace dd::hart::ip {
namespace {

using detail::BodyReader;
using detail::BodyWriter;

// The request body is exactly two bytes, the first record and the count; decoding ignores any
// bytes after them.
constexpr std::size_t kRequestSize = 2;
// First record, count, two times, server status, record size.
constexpr std::size_t kLogHeaderSize = 1 + 1 + 8 + 8 + 2 + 2;

// Pairs one session status bit with the words sessionStatusText() shows for it.
struct StatusWord {
  std::uint16_t bit;
  const char* text;
};
// The order of this table is the order in which sessionStatusText() lists the words.
constexpr StatusWord kStatusWords[] = {
    {session_status::kWritesMade, "writes made"},
    {session_status::kBadInitiate, "bad initiate"},
    {session_status::kAborted, "aborted"},
    {session_status::kTimedOut, "timed out"},
    {session_status::kInsecure, "insecure"},
};

}  // namespace

// Joins the words of each set bit with ", " in table order. For example, writes made and timed out
// give "writes made, timed out". Bits not in the table are dropped, and a status of 0 gives an
// empty string.
std::string sessionStatusText(std::uint16_t status) {
  std::string text;
  for (const auto& word : kStatusWords) {
    if ((status & word.bit) != 0) text += (text.empty() ? "" : ", ") + std::string(word.text);
  }
  return text;
}

std::string AuditRecord::clientAddress() const {
  const auto zero = [](std::uint8_t byte) { return byte == 0; };
  const bool v6 = std::all_of(clientIpv4.begin(), clientIpv4.end(), zero) &&
                  !std::all_of(clientIpv6.begin(), clientIpv6.end(), zero);
  char text[INET6_ADDRSTRLEN] = {};
  if (inet_ntop(v6 ? AF_INET6 : AF_INET, v6 ? clientIpv6.data() : clientIpv4.data(), text,
                sizeof text) == nullptr) {
    return "?";
  }
  return text;
}

std::vector<std::uint8_t> encodeAuditLogRequest(const AuditLogRequest& request) {
  return {request.firstRecord, request.count};
}

Result<AuditLogRequest> decodeAuditLogRequest(std::span<const std::uint8_t> body) {
  if (body.size() < kRequestSize) {
    return makeError(Errc::kTruncated, "a Read Audit Log request has 2 bytes, " +
                                           std::to_string(body.size()) + " present");
  }
  return AuditLogRequest{body[0], body[1]};
}

Result<std::vector<std::uint8_t>> encodeAuditLog(const AuditLog& log) {
  // The count goes out in one byte, so a larger log could not be described.
  if (log.records.size() > 255) {
    return makeError(Errc::kBadMessage, "an audit log response holds at most 255 records");
  }
  BodyWriter out;
  out.put(log.firstRecord);
  out.put(static_cast<std::uint8_t>(log.records.size()));
  out.put(log.powerUpTime);
  out.put(log.lastSecurityChange);
  out.put(log.serverStatus);
  // The record size is written so that a reader knows how far apart records are. The fields below
  // add up to 4+16+2+2+8+8+2+2+2+4+4+4 = 58 bytes.
  out.put(static_cast<std::uint16_t>(kAuditRecordSize));
  for (const auto& record : log.records) {
    out.putBytes(record.clientIpv4);
    out.putBytes(record.clientIpv6);
    out.put(record.clientPort);
    out.put(record.serverPort);
    out.put(record.connectTime);
    out.put(record.disconnectTime);
    out.put(record.sessionStatus);
    out.put(record.configChangesAtStart);
    out.put(record.configChangesAtEnd);
    out.put(record.publishCount);
    out.put(record.requestCount);
    out.put(record.responseCount);
  }
  return out.take();
}

Result<AuditLog> decodeAuditLog(std::span<const std::uint8_t> body) {
  // Checking the 22-byte header up front keeps the header reads below inside the body.
  if (body.size() < kLogHeaderSize) {
    return makeError(Errc::kTruncated, "an audit log response begins with " +
                                           std::to_string(kLogHeaderSize) + " bytes, " +
                                           std::to_string(body.size()) + " present");
  }
  BodyReader in(body);
  AuditLog log;
  log.firstRecord = in.get<std::uint8_t>();
  const auto count = in.get<std::uint8_t>();
  log.powerUpTime = in.get<std::uint64_t>();
  log.lastSecurityChange = in.get<std::uint64_t>();
  log.serverStatus = in.get<std::uint16_t>();
  const auto recordSize = in.get<std::uint16_t>();
  // A record size larger than the known fields is accepted. Each record is read from its own slice
  // of recordSize bytes, so the bytes past the 58 known ones are skipped.
  if (recordSize < kAuditRecordSize) {
    return makeError(Errc::kBadMessage, "an audit record of " + std::to_string(recordSize) +
                                            " bytes is shorter than its 58");
  }
  // Every record is checked for room before any is read. For example, 3 records of 58 bytes need
  // 174 bytes after the header. The count is at most 255 and the size at most 65535, so the
  // product fits in size_t. Bytes after the last record are ignored.
  if (in.left() < std::size_t{count} * recordSize) {
    return makeError(Errc::kTruncated, std::to_string(count) + " audit records of " +
                                           std::to_string(recordSize) + " bytes need " +
                                           std::to_string(std::size_t{count} * recordSize) +
                                           ", " + std::to_string(in.left()) + " present");
  }
  for (std::size_t i = 0; i < count; ++i) {
    BodyReader field(in.take(recordSize));
    AuditRecord record;
    std::ranges::copy(field.take(4), record.clientIpv4.begin());
    std::ranges::copy(field.take(16), record.clientIpv6.begin());
    record.clientPort = field.get<std::uint16_t>();
    record.serverPort = field.get<std::uint16_t>();
    record.connectTime = field.get<std::uint64_t>();
    record.disconnectTime = field.get<std::uint64_t>();
    record.sessionStatus = field.get<std::uint16_t>();
    record.configChangesAtStart = field.get<std::uint16_t>();
    record.configChangesAtEnd = field.get<std::uint16_t>();
    record.publishCount = field.get<std::uint32_t>();
    record.requestCount = field.get<std::uint32_t>();
    record.responseCount = field.get<std::uint32_t>();
    log.records.push_back(record);
  }
  return log;
}

}  // namespace dd::hart::ip
