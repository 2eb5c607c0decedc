/*
 * Splits "host", "host:port", "[host]" and "[host]:port" into a host and an optional port. When
 * parsing fails, the reason is stored through an optional fault pointer and no endpoint is
 * returned. isAddressLiteral tells whether a host is a numeric IPv4 or IPv6 address rather than a
 * name.
 */
#include "hart/Endpoint.hpp"

#include <arpa/inet.h>

#include <array>
#include <charconv>
#include <system_error>

namespace dd::hart {
namespace {

std::optional<Endpoint> failed(EndpointFault* fault, EndpointFault why) {
  if (fault) *fault = why;
  return std::nullopt;
}

}  // namespace

std::optional<Endpoint> parseEndpoint(std::string_view text, EndpointFault* fault) {
  std::string_view host = text;
  std::optional<std::string_view> portText;
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return failed(fault, EndpointFault::kUnclosedBracket);
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':'))
      return failed(fault, EndpointFault::kTextAfterHost);
    if (!rest.empty()) portText = rest.substr(1);
  } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    portText = text.substr(colon + 1);
  }
  if (host.empty()) return failed(fault, EndpointFault::kNoHost);
  Endpoint endpoint{std::string(host), std::nullopt};
  if (portText) {
    unsigned port = 0;
    const char* end = portText->data() + portText->size();
    const auto [stop, error] = std::from_chars(portText->data(), end, port);
    // An empty port ("host:"), a sign, trailing text and values above 65535 are all kBadPort. For
    // example, "h:8080x" stops parsing at 'x'.
    if (portText->empty() || error != std::errc() || stop != end || port > 65535) {
      return failed(fault, EndpointFault::kBadPort);
    }
    endpoint.port = static_cast<std::uint16_t>(port);
  }
  return endpoint;
}

bool isAddressLiteral(const std::string& host) {
  std::array<unsigned char, 16> bytes{};
  return ::inet_pton(AF_INET, host.c_str(), bytes.data()) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), bytes.data()) == 1;
}

}  // namespace dd::hart
