#pragma once
// A small HTTP client for the browser view's tests (Boost.Beast over loopback): one request
// on a connection of its own, with one deadline for the whole exchange.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dd::testing {

/// Header fields a request carries, in the order given. A "Host" among them replaces the
/// one the client sends otherwise ("127.0.0.1:PORT").
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string target = "/";
  HttpHeaders headers;
  std::string body;  ///< sent with "Content-Type: application/json" when not empty
};

struct HttpReply {
  int status = 0;
  std::string body;
  std::multimap<std::string, std::string> headers;  ///< names in lower case

  /// The first value of the field `name` (any case); empty when the reply has none.
  std::string header(std::string_view name) const;
  bool has(std::string_view name) const;
};

/// Sends `request` to 127.0.0.1:`port` and reads the reply; nothing when the connection fails
/// or the reply is not complete within `limit`.
std::optional<HttpReply> exchange(std::uint16_t port, const HttpRequest& request,
                                  std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace dd::testing
