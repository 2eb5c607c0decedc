#include "AccessPolicy.hpp"

#include <sys/random.h>

#include <array>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "hart/Endpoint.hpp"

namespace ddinspect::web {
namespace {

// A wildcard address listens on every interface, so no single Host value can be expected of it.
bool isWildcard(std::string_view host) {
  return host == "0.0.0.0" || host == "::";
}

// IPv6 literals hold colons and are bracketed as in URLs and Host headers: ::1 becomes [::1].
std::string hostPart(std::string_view host) {
  return host.find(':') != std::string_view::npos ? "[" + std::string(host) + "]"
                                                  : std::string(host);
}

}  // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text) {
  const auto endpoint = dd::hart::parseEndpoint(text);
  // A missing port, or a host name where an address literal should be, gives nothing.
  if (!endpoint || !endpoint->port || !dd::hart::isAddressLiteral(endpoint->host)) return {};
  return ListenAddress{endpoint->host, *endpoint->port};
}

bool isLoopback(std::string_view host) {
  return host == "::1" || host.starts_with("127.");
}

std::string generateToken() {
  std::array<unsigned char, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // A call may fill fewer bytes than asked, so the next call continues where the last one
    // stopped; a failure of any kind throws.
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) throw std::runtime_error("the kernel's random generator gave no bytes");
    filled += static_cast<std::size_t>(got);
  }
  std::string token;
  for (const unsigned char byte : bytes) token += fmt::format("{:02x}", byte);
  return token;
}

std::string readTokenFile(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) {
    throw std::runtime_error("--token-file " + path + ": cannot be read");
  }
  // Spaces, tabs and a carriage return are trimmed at both ends; a blank line leaves an empty
  // token, which the length check then refuses.
  const auto first = line.find_first_not_of(" \t\r");
  const auto last = line.find_last_not_of(" \t\r");
  const std::string token = first == std::string::npos ? "" : line.substr(first, last - first + 1);
  if (token.size() < 16) {
    throw std::runtime_error("--token-file " + path + ": the token has fewer than 16 characters");
  }
  return token;
}

bool sameToken(std::string_view given, std::string_view expected) noexcept {
  // Every byte of the expected token is compared whatever the given one holds.
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  // A length mismatch makes the result false from the start, so a given token that is a prefix of
  // the expected one still fails; the loop runs expected.size() times and compares missing bytes
  // as 0.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    difference |= static_cast<unsigned char>(g ^ static_cast<unsigned char>(expected[i]));
  }
  return difference == 0;
}

AccessPolicy::AccessPolicy(ListenAddress address, std::string token)
    : address_(std::move(address)), token_(std::move(token)) {}

bool AccessPolicy::hostAllowed(std::string_view hostHeader) const {
  if (isWildcard(address_.host)) return !hostHeader.empty();
  const std::string port = ":" + std::to_string(address_.port);
  // E.g. bound to ::1 on port 8094, only [::1]:8094 or, through the loopback case below,
  // localhost:8094 is accepted.
  if (hostHeader == hostPart(address_.host) + port) return true;
  return isLoopback(address_.host) && (hostHeader == "localhost" + port);
}

bool AccessPolicy::tokenAccepted(std::string_view given) const noexcept {
  return !tokenRequired() || sameToken(given, token_);
}

bool AccessPolicy::sameOrigin(std::string_view hostHeader, std::string_view origin,
                              std::string_view referer) const {
  if (!hostAllowed(hostHeader)) return false;
  const std::string own = "http://" + std::string(hostHeader);
  if (!origin.empty()) return origin == own;
  return referer.starts_with(own + "/");
}

std::string AccessPolicy::pageUrl() const {
  return "http://" + hostPart(address_.host) + ":" + std::to_string(address_.port) + "/";
}

}  // namespace ddinspect::web
