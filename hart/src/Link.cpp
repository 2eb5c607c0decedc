// What every link does the same way unless it can do better.

#include "hart/Link.hpp"

namespace dd::hart {

std::vector<Result<Frame>> Link::transactAll(std::span<const Frame> requests) {
  std::vector<Result<Frame>> replies;
  replies.reserve(requests.size());
  for (const auto& request : requests) replies.push_back(transact(request));
  return replies;
}

Result<ip::AuditLog> Link::readAuditLog() {
  return makeError(Errc::kRefused, describe() +
                                       ": only a secure HART-IP session reads a server's "
                                       "audit log (hart-ips:// or hart-ips+udp://)");
}

}  // namespace dd::hart
