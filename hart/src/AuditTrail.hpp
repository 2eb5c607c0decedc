#pragma once
// The server's audit log: a record of each of its last sessions, the open ones included,
// newest first. A session keeps its record and counts into it while it lasts; the trail
// forgets the oldest record when it is full.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include <asio/ip/address.hpp>

#include "hart/AuditLog.hpp"

namespace dd::hart::detail {

class AuditTrail {
 public:
  /// `configurationChanges` tells the device's configuration change counter; none: 0.
  AuditTrail(std::size_t capacity, std::function<std::uint16_t()> configurationChanges);

  /// A new record of a session that `client`/`clientPort` opens to `serverPort`, with the
  /// bits of `status` already known (insecure).
  std::shared_ptr<ip::AuditRecord> open(const asio::ip::address& client,
                                        std::uint16_t clientPort, std::uint16_t serverPort,
                                        std::uint16_t status);
  /// Ends the session of `record` with the bits of `status` (aborted, timed out); "writes
  /// made" is added when the configuration changed meanwhile. A record ended once stays so.
  void close(ip::AuditRecord& record, std::uint16_t status);

  /// The records from `first` (0 the newest), at most `count` (0: as many as fit).
  ip::AuditLog read(std::uint8_t first, std::uint8_t count, std::uint16_t serverStatus) const;

 private:
  std::size_t capacity_;
  std::function<std::uint16_t()> configurationChanges_;
  std::uint64_t powerUp_;
  std::deque<std::shared_ptr<ip::AuditRecord>> records_;
};

}  // namespace dd::hart::detail
