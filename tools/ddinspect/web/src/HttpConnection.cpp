#include "HttpConnection.hpp"

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <utility>

namespace ddinspect::web {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;

// How much a kept connection reads when its next request starts.
constexpr std::size_t kFirstRead = 4096;

// Whether `error` says the bytes are no HTTP request (answered 400), rather than that the
// client went away or missed its deadline (closed without an answer).
bool isMalformed(const beast::error_code& error) {
  return error.category() == beast::error_code(http::error::bad_method).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// What the protocol refuses in a request read whole: a version other than 1.0 and 1.1, a
// method unknown to HTTP, a target longer than the server takes.
std::optional<http::status> protocolRefusal(const HttpRequest& request,
                                            const ServerLimits& limits) {
  if (request.version() != 10 && request.version() != 11) return http::status::bad_request;
  if (request.method() == http::verb::unknown) return http::status::bad_request;
  if (request.target().size() > limits.longestTarget) return http::status::uri_too_long;
  return std::nullopt;
}

}  // namespace

HttpConnection::HttpConnection(net::ip::tcp::socket socket, ConnectionSlot slot,
                               RequestHandler& handler, const ServerLimits& limits)
    : stream_(std::move(socket)),
      slot_(std::move(slot)),
      handler_(handler),
      limits_(limits),
      buffer_(limits.largestHeader + std::max(limits.largestBody, limits.largestDocument)) {}

void HttpConnection::start() {
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
    self->stream_.expires_after(self->limits_.requestDeadline);
    self->readHeader();
  });
}

void HttpConnection::awaitRequest() {
  if (buffer_.size() > 0) {  // a pipelined request has begun already
    stream_.expires_after(limits_.requestDeadline);
    readHeader();
    return;
  }
  stream_.expires_after(limits_.idleLimit);
  stream_.async_read_some(buffer_.prepare(kFirstRead),
                          [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                            if (error) return;  // gone, or idle too long: the connection ends
                            self->buffer_.commit(bytes);
                            self->stream_.expires_after(self->limits_.requestDeadline);
                            self->readHeader();
                          });
}

void HttpConnection::readHeader() {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(limits_.largestHeader));
  parser_->body_limit(boost::none);  // the declared length is judged once the header is read
  http::async_read_header(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&HttpConnection::onHeader, shared_from_this()));
}

void HttpConnection::onHeader(beast::error_code error, std::size_t) {
  if (error) {
    if (isMalformed(error)) answerUnread(HttpResponse(http::status::bad_request, 11));
    return;
  }
  const std::size_t largest =
      handler_.carriesDocument(parser_->get()) ? limits_.largestDocument : limits_.largestBody;
  const auto declared = parser_->content_length();
  if (declared && *declared > largest) {
    answerUnread(handler_.tooLarge(parser_->get()));
    return;
  }
  parser_->body_limit(largest);  // a chunked body counts as it arrives
  const bool expectsContinue =
      !parser_->is_done() && beast::iequals(parser_->get()[http::field::expect], "100-continue");
  if (!expectsContinue) {
    readBody();
    return;
  }
  http::async_write(stream_, continue_,
                    [self = shared_from_this()](beast::error_code written, std::size_t) {
                      if (!written) self->readBody();
                    });
}

void HttpConnection::readBody() {
  if (parser_->is_done()) {
    onRequest({});
    return;
  }
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code error, std::size_t) {
                     self->onRequest(error);
                   });
}

void HttpConnection::onRequest(beast::error_code error) {
  if (error == http::error::body_limit) {
    answerUnread(handler_.tooLarge(parser_->get()));
    return;
  }
  if (error) {
    if (isMalformed(error)) answerUnread(HttpResponse(http::status::bad_request, 11));
    return;
  }
  HttpRequest request = parser_->release();
  parser_.reset();
  version_ = request.version();
  keepAlive_ = request.keep_alive();
  head_ = request.method() == http::verb::head;
  if (const auto refusal = protocolRefusal(request, limits_)) {
    keepAlive_ = false;
    answer(HttpResponse(*refusal, 11));
    return;
  }
  // The handler may answer from another thread: the answer comes back to this strand.
  handler_.handle(std::move(request), [self = shared_from_this()](HttpResponse response) {
    net::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
      self->answer(std::move(response));
    });
  });
}

void HttpConnection::answerUnread(HttpResponse response) {
  // What is left of the request is not read: the connection ends with this answer.
  keepAlive_ = false;
  head_ = false;
  answer(std::move(response));
}

void HttpConnection::answer(HttpResponse response) {
  addSecurityHeaders(response);
  response.version(11);
  response.keep_alive(keepAlive_);
  if (keepAlive_ && version_ == 10) response.set(http::field::connection, "keep-alive");
  response.prepare_payload();
  if (head_) response.body().clear();  // the length stays that of the body a GET gets
  response_ = std::move(response);
  stream_.expires_after(limits_.writeDeadline);
  http::async_write(stream_, response_,
                    beast::bind_front_handler(&HttpConnection::onWritten, shared_from_this()));
}

void HttpConnection::onWritten(beast::error_code error, std::size_t) {
  if (error) return;  // gone, or too slow to take the answer: the connection ends
  if (!keepAlive_) {
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    return;
  }
  awaitRequest();
}

}  // namespace ddinspect::web
