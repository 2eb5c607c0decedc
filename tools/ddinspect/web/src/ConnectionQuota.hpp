#pragma once
// How many connections the HTTP server holds, from each client address and in all. A
// connection takes a slot when it is accepted and gives it back when it ends; one that finds
// no slot is refused.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace ddinspect::web {

class ConnectionQuota;

/// A connection's place in the quota, given back when the slot is destroyed.
class ConnectionSlot {
 public:
  ConnectionSlot(ConnectionSlot&& other) noexcept;
  ConnectionSlot& operator=(ConnectionSlot&&) = delete;
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;
  ~ConnectionSlot();

 private:
  friend class ConnectionQuota;
  ConnectionSlot(ConnectionQuota& quota, std::string address);

  ConnectionQuota* quota_;  // null once moved from
  std::string address_;
};

/// Why a connection found no slot.
enum class QuotaRefusal { AddressFull, ServerFull };

class ConnectionQuota {
 public:
  ConnectionQuota(std::size_t perAddress, std::size_t inAll);

  /// A slot for a connection from `address`, or nothing when that address already holds
  /// `perAddress` connections or the server `inAll`; `refusal` then says which. Any thread.
  std::optional<ConnectionSlot> take(const std::string& address, QuotaRefusal& refusal);

 private:
  friend class ConnectionSlot;
  void giveBack(const std::string& address);

  std::size_t perAddress_;
  std::size_t inAll_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> held_;  // addresses that hold at least one
  std::size_t total_ = 0;
};

}  // namespace ddinspect::web
