/*
 * Counts open connections per client address and in all, under one mutex. take checks the total
 * before the address's count, increments both and returns a slot. The slot's destructor calls
 * giveBack, which decrements both and drops an address whose count reaches 0. A moved-from slot
 * holds a null quota, so each slot gives back once.
 */
#include "ConnectionQuota.hpp"

#include <utility>

namespace ddinspect::web {

ConnectionSlot::ConnectionSlot(ConnectionQuota& quota, std::string address)
    : quota_(&quota), address_(std::move(address)) {}

ConnectionSlot::ConnectionSlot(ConnectionSlot&& other) noexcept
    : quota_(std::exchange(other.quota_, nullptr)), address_(std::move(other.address_)) {}

ConnectionSlot::~ConnectionSlot() {
  if (quota_) quota_->giveBack(address_);
}

ConnectionQuota::ConnectionQuota(std::size_t perAddress, std::size_t inAll)
    : perAddress_(perAddress), inAll_(inAll) {}

std::optional<ConnectionSlot> ConnectionQuota::take(const std::string& address,
                                                    QuotaRefusal& refusal) {
  std::lock_guard lock(mutex_);
  // With both limits reached, the refusal given is ServerFull.
  if (total_ >= inAll_) {
    refusal = QuotaRefusal::ServerFull;
    return std::nullopt;
  }
  std::size_t& fromAddress = held_[address];
  if (fromAddress >= perAddress_) {
    refusal = QuotaRefusal::AddressFull;
    return std::nullopt;
  }
  ++fromAddress;
  ++total_;
  return ConnectionSlot(*this, address);
}

void ConnectionQuota::giveBack(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto found = held_.find(address);
  if (found != held_.end() && --found->second == 0) held_.erase(found);
  --total_;
}

}  // namespace ddinspect::web
