#pragma once
// One client's connection to the HTTP server. It reads a request within the request
// deadline, hands it to the handler, writes the answer within the write deadline, and only
// then reads the next request: one request at a time, so a client that does not take its
// answers stops being read. A connection that misses a deadline is closed. It lives while an
// operation of its own or an answer it waits for holds it, and its slot in the quota with it.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <cstddef>
#include <memory>
#include <optional>

#include "ConnectionQuota.hpp"
#include "HttpMessages.hpp"
#include "ServerLimits.hpp"

namespace ddinspect::web {

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  /// `socket` runs on a strand of its own; `handler` and `limits` outlive the connection.
  HttpConnection(boost::asio::ip::tcp::socket socket, ConnectionSlot slot, RequestHandler& handler,
                 const ServerLimits& limits);

  /// Starts reading the first request, whose deadline runs from now.
  void start();

 private:
  using Parser = http::request_parser<http::string_body>;

  void awaitRequest();
  void readHeader();
  void onHeader(boost::beast::error_code error, std::size_t bytes);
  void readBody();
  void onRequest(boost::beast::error_code error);
  void answerUnread(HttpResponse response);
  void answer(HttpResponse response);
  void onWritten(boost::beast::error_code error, std::size_t bytes);

  boost::beast::tcp_stream stream_;
  ConnectionSlot slot_;
  RequestHandler& handler_;
  const ServerLimits& limits_;
  boost::beast::flat_buffer buffer_;  // holds a header and a body at most: more is malformed
  std::optional<Parser> parser_;      // a fresh one for each request
  http::response<http::empty_body> continue_{http::status::continue_, 11};
  // The answer under way (HTTP/1.1 whatever the request's version), and what it follows from
  // its request.
  HttpResponse response_;
  unsigned version_ = 11;
  bool keepAlive_ = true;
  bool head_ = false;
};

}  // namespace ddinspect::web
