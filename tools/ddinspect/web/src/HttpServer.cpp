#include "HttpServer.hpp"

#include <array>
#include <boost/asio/strand.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "HttpConnection.hpp"
#include "Output.hpp"

namespace ddinspect::web {
namespace {

namespace net = boost::asio;
using net::ip::tcp;

// Two threads keep reading and writing while a third is busy (an answer of the page's size,
// a connection closed); the host's work runs on the host thread, not here.
constexpr int kIoThreads = 2;
// After an accept fails for want of resources (no file descriptor left), the next waits this
// long rather than spinning.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// The whole answer a refused connection gets, as it goes on the wire.
std::string refusalText(const std::string& reason) {
  HttpResponse response(http::status::service_unavailable, 11);
  addSecurityHeaders(response);
  response.set(http::field::content_type, "application/json; charset=utf-8");
  response.set(http::field::retry_after, "1");
  response.keep_alive(false);
  response.body() = Json{{"refused", true}, {"error", reason}}.dump();
  response.prepare_payload();
  std::ostringstream text;
  text << response;
  return text.str();
}

// The client's address as the quota counts it: an IPv4 client of an IPv6 socket by its
// IPv4 address.
std::string clientAddress(const tcp::socket& socket) {
  boost::system::error_code error;
  auto address = socket.remote_endpoint(error).address();
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  }
  return address.to_string();
}

}  // namespace

HttpServer::HttpServer(const ListenAddress& address, const ServerLimits& limits)
    : limits_(limits),
      quota_(limits.connectionsPerAddress, limits.connections),
      addressFullAnswer_(refusalText("this address holds as many connections as one address may (" +
                                     std::to_string(limits.connectionsPerAddress) +
                                     "): close one and ask again")),
      serverFullAnswer_(refusalText("the server holds as many connections as it takes (" +
                                    std::to_string(limits.connections) + "): ask again later")),
      work_(net::make_work_guard(io_)),
      acceptor_(io_),
      retry_(io_) {
  try {
    const tcp::endpoint endpoint(net::ip::make_address(address.host), address.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on " + address.host + ":" +
                             std::to_string(address.port) + ": " + e.code().message());
  }
}

void HttpServer::start(RequestHandler& handler) {
  handler_ = &handler;
  accept();
  for (int i = 0; i < kIoThreads; ++i) {
    threads_.emplace_back([this] {
      for (;;) {
        try {
          io_.run();
          return;
        } catch (const std::exception& e) {
          std::cerr << "ddinspect serve: " << e.what() << '\n';
        }
      }
    });
  }
}

HttpServer::~HttpServer() {
  stop();
}

void HttpServer::stop() {
  io_.stop();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void HttpServer::accept() {
  // Each connection gets a strand of its own: its handlers never run at the same time.
  acceptor_.async_accept(net::make_strand(io_), [this](auto error, tcp::socket socket) {
    onAccept(error, std::move(socket));
  });
}

void HttpServer::onAccept(boost::system::error_code error, tcp::socket socket) {
  if (error == net::error::operation_aborted) return;
  if (error) {
    retry_.expires_after(kAcceptRetry);
    retry_.async_wait([this](boost::system::error_code waited) {
      if (!waited) accept();
    });
    return;
  }
  QuotaRefusal refusal{};
  if (auto slot = quota_.take(clientAddress(socket), refusal)) {
    std::make_shared<HttpConnection>(std::move(socket), std::move(*slot), *handler_, limits_)
        ->start();
  } else {
    refuse(socket, refusal);
  }
  accept();
}

void HttpServer::refuse(tcp::socket& socket, QuotaRefusal refusal) const {
  // Without waiting: what the client sent already is read first, so that closing sends the
  // answer and an end rather than a reset; a client that sends more is reset.
  boost::system::error_code ignored;
  socket.non_blocking(true, ignored);
  std::array<char, 4096> unread{};
  for (int i = 0; i < 4 && socket.read_some(net::buffer(unread), ignored) > 0; ++i) {
  }
  const std::string& text =
      refusal == QuotaRefusal::AddressFull ? addressFullAnswer_ : serverFullAnswer_;
  socket.write_some(net::buffer(text), ignored);
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
}

}  // namespace ddinspect::web
