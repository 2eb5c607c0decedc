#include "HttpTestClient.hpp"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <cctype>

namespace dd::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

http::request<http::string_body> messageOf(std::uint16_t port, const HttpRequest& request) {
  http::request<http::string_body> message;
  message.method_string(request.method);
  message.target(request.target);
  message.version(11);
  message.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  for (const auto& [name, value] : request.headers) {
    // A caller's Host replaces the default one instead of adding a second Host field.
    if (lowerCase(name) == "host") {
      message.set(http::field::host, value);
    } else {
      message.insert(name, value);
    }
  }
  // A non-empty body is always labelled JSON. prepare_payload then sets the framing from the
  // body's size.
  if (!request.body.empty()) {
    message.set(http::field::content_type, "application/json");
    message.body() = request.body;
  }
  message.prepare_payload();
  return message;
}

}  // namespace

std::string HttpReply::header(std::string_view name) const {
  const auto found = headers.find(lowerCase(name));
  return found == headers.end() ? std::string() : found->second;
}

bool HttpReply::has(std::string_view name) const {
  return headers.contains(lowerCase(name));
}

std::optional<HttpReply> exchange(std::uint16_t port, const HttpRequest& request,
                                  std::chrono::milliseconds limit) {
  net::io_context io;
  beast::tcp_stream stream(io);
  beast::flat_buffer buffer;
  const auto message = messageOf(port, request);
  http::response_parser<http::string_body> parser;
  // Bodies up to 64 MiB are accepted.
  parser.body_limit(64 * 1024 * 1024);
  // A HEAD reply carries a Content-Length but no body. Without skip, the read would wait for bytes
  // that never come until the deadline.
  parser.skip(request.method == "HEAD");
  bool answered = false;
  // The deadline covers the connection, the request and the whole reply.
  stream.expires_after(limit);
  const net::ip::tcp::endpoint server(net::ip::make_address_v4("127.0.0.1"), port);
  stream.async_connect(server, [&](beast::error_code error) {
    // Returning without starting the next step lets io.run finish with answered still false.
    if (error) return;
    http::async_write(stream, message, [&](beast::error_code written, std::size_t) {
      if (written) return;
      http::async_read(stream, buffer, parser,
                       [&](beast::error_code read, std::size_t) { answered = !read; });
    });
  });
  io.run();
  if (!answered) return std::nullopt;
  const auto& response = parser.get();
  HttpReply reply;
  reply.status = static_cast<int>(response.result_int());
  reply.body = response.body();
  for (const auto& field : response) {
    reply.headers.emplace(lowerCase(field.name_string()), std::string(field.value()));
  }
  return reply;
}

}  // namespace dd::testing
