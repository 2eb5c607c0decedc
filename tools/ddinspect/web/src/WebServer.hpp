#pragma once
// The browser view of the device: an HTTP server (HttpServer, on Boost.Beast) that serves the
// page and its JSON API (RequestRouter). Its I/O threads hand every use of the host to the
// host thread and never wait for it; the limits of ServerLimits keep any one client from
// holding the server for the others.

#include <cstdint>
#include <memory>
#include <string>

#include "AccessPolicy.hpp"
#include "DeviceView.hpp"
#include "HostThread.hpp"
#include "ServerLimits.hpp"

namespace ddinspect::web {

class HttpServer;
class RequestLog;
class RequestRouter;

struct ServerOptions {
  ListenAddress listen{"127.0.0.1", 8094};
  /// Empty: no token is asked for.
  std::string token;
  /// The page's first language: "en", "fr", "de" or "kt".
  std::string language = "en";
  ViewOptions view;
  ServerLimits limits;
  /// Log every request answered on stderr (RequestLog: no token is shown).
  bool verbose = false;
};

class WebServer {
 public:
  /// Loads the component on the host thread, binds the address and starts serving. Raises
  /// what preparing the host raises, and std::runtime_error when the address cannot be bound
  /// (the message says why).
  explicit WebServer(ServerOptions options);
  /// Stops serving, lets the host finish the work handed to it, and ends the host on its
  /// thread.
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  /// The port bound (the one chosen when the options asked for port 0).
  std::uint16_t port() const noexcept { return port_; }
  const AccessPolicy& policy() const noexcept { return *policy_; }

 private:
  ServerOptions options_;
  HostThread hostThread_;
  std::unique_ptr<DeviceView> view_;  // made, used and destroyed on the host thread only
  std::unique_ptr<AccessPolicy> policy_;
  std::unique_ptr<RequestRouter> router_;
  std::unique_ptr<RequestLog> log_;  // in front of the router, with --verbose
  std::unique_ptr<HttpServer> http_;
  std::uint16_t port_ = 0;
};

}  // namespace ddinspect::web
