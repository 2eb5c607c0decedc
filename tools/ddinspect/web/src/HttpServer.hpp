#pragma once
// An HTTP/1.1 server on Boost.Beast, over I/O threads of its own (an Asio io_context run by
// two threads): it accepts connections within the quota of each address and of the server,
// refuses the others at once with 503, and serves each accepted one (HttpConnection) within
// the limits given. Requests go to a RequestHandler, which answers them asynchronously, so no
// I/O thread waits for anything but the network.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "AccessPolicy.hpp"
#include "ConnectionQuota.hpp"
#include "HttpMessages.hpp"
#include "ServerLimits.hpp"

namespace ddinspect::web {

class HttpServer {
 public:
  /// Binds `address` (port 0: one the system picks) and listens with the longest queue the
  /// system allows. std::runtime_error when the address cannot be bound.
  HttpServer(const ListenAddress& address, const ServerLimits& limits);
  /// Stops, if stop() has not.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::uint16_t port() const noexcept { return port_; }

  /// Starts accepting and serving, once; `handler` outlives the server.
  void start(RequestHandler& handler);

  /// Stops accepting and serving and joins the I/O threads. A connection whose answer is
  /// still with another thread (a Respond not yet called or dropped) stays until that thread
  /// drops it, which must happen before the server is destroyed.
  void stop();

 private:
  void accept();
  void onAccept(boost::system::error_code error, boost::asio::ip::tcp::socket socket);
  void refuse(boost::asio::ip::tcp::socket& socket, QuotaRefusal refusal) const;

  ServerLimits limits_;
  RequestHandler* handler_ = nullptr;
  ConnectionQuota quota_;  // before the io_context: the connections it destroys give slots back
  std::string addressFullAnswer_;
  std::string serverFullAnswer_;
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_;
  std::uint16_t port_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace ddinspect::web
