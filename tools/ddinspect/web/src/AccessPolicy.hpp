#pragma once
// Who may use the web view: the address it listens on (loopback unless told otherwise),
// the access token every request carries when one is required, and the origin that
// requests which change anything must come from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ddinspect::web {

struct ListenAddress {
  std::string host;  ///< "127.0.0.1", "::1", "0.0.0.0", ...
  std::uint16_t port = 0;
};

/// "ADDRESS:PORT" or "[IPv6]:PORT"; nothing for anything else (a port above 65535, no
/// port, a host name instead of an address).
std::optional<ListenAddress> parseListenAddress(std::string_view text);

/// Whether `host` is a loopback address (127.0.0.0/8 or ::1).
bool isLoopback(std::string_view host);

/// 32 random bytes from the kernel's generator as 64 hex digits.
std::string generateToken();

/// The token in a token file: its first line without surrounding blanks. Raises
/// std::runtime_error for a file that cannot be read or holds fewer than 16 characters.
std::string readTokenFile(const std::string& path);

/// Equality that takes as long for every `given` of the same length as `expected`.
bool sameToken(std::string_view given, std::string_view expected) noexcept;

class AccessPolicy {
 public:
  /// `token` empty: no token is asked for. `port` is the port actually bound.
  AccessPolicy(ListenAddress address, std::string token);

  bool tokenRequired() const noexcept { return !token_.empty(); }
  const std::string& token() const noexcept { return token_; }

  /// Whether a request may be served: its Host header names this server (so a page of
  /// another site cannot reach it through a name of its own), and it carries the token
  /// when one is required (`given`: from the Authorization header, query or cookie).
  bool hostAllowed(std::string_view hostHeader) const;
  bool tokenAccepted(std::string_view given) const noexcept;

  /// Whether a request that changes something comes from this server's own page: its
  /// Origin, else its Referer, is this server's origin. Neither given is refused.
  bool sameOrigin(std::string_view hostHeader, std::string_view origin,
                  std::string_view referer) const;

  /// "http://127.0.0.1:8094/".
  std::string pageUrl() const;

 private:
  ListenAddress address_;
  std::string token_;
};

}  // namespace ddinspect::web
