/*
 * Keeps a bounded, newest-first history of sessions for the audit log. open() builds a record,
 * puts it at the front and hands the shared pointer to the session, which later passes that same
 * record to close(). Because the trail and the session share the record, a record dropped from a
 * full trail can still be closed. The configuration change counter is sampled through the optional
 * callback at open, at close and, for records still open, at each read().
 */
#include "AuditTrail.hpp"

#include <algorithm>
#include <utility>

namespace dd::hart::detail {
namespace {

// Wall-clock seconds since the epoch. A disconnect time of zero is kept to mean "still open",
// which close() relies on.
std::uint64_t secondsNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

// A capacity of 0 is raised to 1, so open() always keeps at least the newest record.
AuditTrail::AuditTrail(std::size_t capacity, std::function<std::uint16_t()> configurationChanges)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      configurationChanges_(std::move(configurationChanges)),
      powerUp_(secondsNow()) {}

std::shared_ptr<ip::AuditRecord> AuditTrail::open(const asio::ip::address& client,
                                                  std::uint16_t clientPort,
                                                  std::uint16_t serverPort, std::uint16_t status) {
  auto record = std::make_shared<ip::AuditRecord>();
  if (client.is_v4()) {
    record->clientIpv4 = client.to_v4().to_bytes();
  } else {
    record->clientIpv6 = client.to_v6().to_bytes();
  }
  record->clientPort = clientPort;
  record->serverPort = serverPort;
  record->connectTime = secondsNow();
  record->sessionStatus = status;
  // Without a counter callback both counts stay 0, so close() never adds "writes made".
  record->configChangesAtStart = configurationChanges_ ? configurationChanges_() : 0;
  record->configChangesAtEnd = record->configChangesAtStart;
  records_.push_front(record);
  // Only one record is added per call, so one pop_back keeps the size at capacity. The session
  // still holds the dropped record.
  if (records_.size() > capacity_) records_.pop_back();
  return record;
}

void AuditTrail::close(ip::AuditRecord& record, std::uint16_t status) {
  // A second close leaves the time, counter and status from the first close unchanged.
  if (record.disconnectTime != 0) return;
  // Zero means open: an ended record never holds it.
  record.disconnectTime = std::max<std::uint64_t>(secondsNow(), 1);
  record.configChangesAtEnd = configurationChanges_ ? configurationChanges_() : 0;
  // OR keeps the bits given at open, so insecure plus timed out both remain set.
  record.sessionStatus |= status;
  if (record.configChangesAtEnd != record.configChangesAtStart)
    record.sessionStatus |= ip::session_status::kWritesMade;
}

ip::AuditLog AuditTrail::read(std::uint8_t first, std::uint8_t count,
                              std::uint16_t serverStatus) const {
  ip::AuditLog log;
  log.firstRecord = first;
  log.powerUpTime = powerUp_;
  // The keys are read when the server starts and not changed while it runs.
  log.lastSecurityChange = powerUp_;
  log.serverStatus = serverStatus;
  // A first index past the end yields an empty list. For example, with 3 records, first 1 and
  // count 0 return records 1 and 2.
  const std::size_t wanted = count == 0 ? 255 : count;
  for (std::size_t at = first; at < records_.size() && log.records.size() < wanted; ++at) {
    // The copy lets the live counter fill in only the returned record, never the stored one.
    ip::AuditRecord record = *records_[at];
    // An open session's counter at the end is the counter now.
    if (record.disconnectTime == 0 && configurationChanges_)
      record.configChangesAtEnd = configurationChanges_();
    log.records.push_back(record);
  }
  return log;
}

}  // namespace dd::hart::detail
