#pragma once
// A host and port as a user writes them, on a command line or in a device URL:
// "127.0.0.1:5094", "gateway.local", "[::1]:5094", "[fe80::1]". An IPv6 address with a port
// is written in brackets; without brackets the last colon starts the port.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hart/Result.hpp"

namespace dd::hart {

struct Endpoint {
  /// The host without brackets.
  std::string host;
  /// 0 to 65535 when written; what a caller accepts is its own rule.
  std::optional<std::uint16_t> port;
};

/// What is wrong with a text that is no endpoint.
enum class EndpointFault : std::uint8_t {
  kNoHost,           ///< nothing before the port
  kUnclosedBracket,  ///< "[" without "]"
  kTextAfterHost,    ///< "]" followed by something other than ":PORT"
  kBadPort,          ///< a port that is no number from 0 to 65535, or is empty
};

/// Splits `text` into host and port; the fault when it cannot.
std::optional<Endpoint> parseEndpoint(std::string_view text, EndpointFault* fault = nullptr);

/// Whether `host` is an IPv4 or IPv6 address rather than a name.
bool isAddressLiteral(const std::string& host);

}  // namespace dd::hart
