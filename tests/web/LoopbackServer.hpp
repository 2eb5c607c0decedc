#pragma once
// The browser view's server as the tests of its limits start it: on a free port of
// 127.0.0.1, over this build's component, with an access token.

#include <string>

#include "BuiltFiles.hpp"
#include "HttpTestClient.hpp"
#include "WebServer.hpp"

namespace dd::testing {

inline const std::string kServerToken = "0123456789abcdef0123456789abcdef";

inline ddinspect::web::ServerOptions tokenServerOptions() {
  ddinspect::web::ServerOptions options;
  options.listen = {"127.0.0.1", 0};
  options.view.global.component = dd::built::kComponentFile;
  options.token = kServerToken;
  return options;
}

/// A GET of the device as the page sends it, with the token; `target` elsewhere.
inline HttpRequest tokenGet(std::string target = "/api/device") {
  return {"GET", std::move(target), {{"Authorization", "Bearer " + kServerToken}}, ""};
}

}  // namespace dd::testing
