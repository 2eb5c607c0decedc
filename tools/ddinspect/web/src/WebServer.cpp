#include "WebServer.hpp"

#include <iostream>

#include "HttpServer.hpp"
#include "RequestLog.hpp"
#include "RequestRouter.hpp"

namespace ddinspect::web {

WebServer::WebServer(ServerOptions options) : options_(std::move(options)) {
  if (!parseLanguage(options_.language)) {
    throw UsageError("--lang " + options_.language + ": use en, fr, de or kt");
  }
  hostThread_.call([this] { view_ = std::make_unique<DeviceView>(options_.view); });
  try {
    http_ = std::make_unique<HttpServer>(options_.listen, options_.limits);
  } catch (...) {
    hostThread_.call([this] { view_.reset(); });
    throw;
  }
  port_ = http_->port();
  policy_ =
      std::make_unique<AccessPolicy>(ListenAddress{options_.listen.host, port_}, options_.token);
  router_ = std::make_unique<RequestRouter>(*policy_, hostThread_, *view_, options_.language);
  if (options_.verbose) {
    log_ = std::make_unique<RequestLog>(*router_, std::cerr);
    http_->start(*log_);
  } else {
    http_->start(*router_);
  }
}

WebServer::~WebServer() {
  http_->stop();
  // Work handed to the host thread before the stop runs now; the answers it completes go
  // nowhere, and the connections they held end before the server does.
  hostThread_.call([this] { view_.reset(); });
  http_.reset();
}

}  // namespace ddinspect::web
