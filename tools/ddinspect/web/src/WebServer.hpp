#pragma once
// The browser view of the device: an HTTP server (cpp-httplib) that serves the page and
// its JSON API. Request threads hand every use of the host to the host thread; the server
// checks each request's Host header and access token, and that a request which changes
// something comes from the page's own origin.
//
// API (JSON; ?lang=en|fr|de|kt selects the language of every text):
//   GET  /api/device            name, maker, identity values, the device's command 0 answer
//   GET  /api/view?refresh=1    link state, the menu tree with values, the status bytes
//   GET  /api/icon.bmp          the device icon of the component's resources
//   POST /api/write             {"name", "value"}: checked, then set or sent
//   POST /api/method            {"name", "abort"}: runs a method, after the page confirmed

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "AccessPolicy.hpp"
#include "DeviceView.hpp"
#include "HostThread.hpp"

namespace httplib {
class Server;
}

namespace ddinspect::web {

struct ServerOptions {
  ListenAddress listen{"127.0.0.1", 8094};
  /// Empty: no token is asked for.
  std::string token;
  /// The page's first language: "en", "fr", "de" or "kt".
  std::string language = "en";
  ViewOptions view;
};

class WebServer {
 public:
  /// Loads the component on the host thread, binds the address and starts serving. Raises
  /// what preparing the host raises, and std::runtime_error when the address cannot be bound.
  explicit WebServer(ServerOptions options);
  /// Stops serving, waits for the requests under way, and ends the host on its thread.
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  /// The port bound (the one chosen when the options asked for port 0).
  std::uint16_t port() const noexcept { return port_; }
  const AccessPolicy& policy() const noexcept { return *policy_; }

 private:
  void routes();

  ServerOptions options_;
  HostThread hostThread_;
  std::unique_ptr<DeviceView> view_;  // made, used and destroyed on the host thread only
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<AccessPolicy> policy_;
  std::uint16_t port_ = 0;
  std::thread listener_;
};

}  // namespace ddinspect::web
