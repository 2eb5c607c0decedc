#pragma once
// The requests and answers of the browser view's HTTP server (Boost.Beast messages), what
// the server hands a request to, and the headers every answer carries.

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <functional>

namespace ddinspect::web {

namespace http = boost::beast::http;

using HttpRequest = http::request<http::string_body>;
using HttpResponse = http::response<http::string_body>;

/// Completes a request with its answer: called once, from any thread.
using Respond = std::function<void(HttpResponse)>;

/// What the server does with the requests it has read.
class RequestHandler {
 public:
  virtual ~RequestHandler() = default;

  /// Answers `request` through `respond`, now or later and from any thread; it must not
  /// wait for anything slow on the caller's thread (that thread serves other clients).
  virtual void handle(HttpRequest request, Respond respond) = 0;

  /// The answer to a request whose body is larger than the server reads (`header` holds the
  /// request without its body): the refusal of the checks every request passes, else 413.
  virtual HttpResponse tooLarge(const HttpRequest& header) = 0;

  /// Whether the request `header` begins may carry a body of up to
  /// ServerLimits::largestDocument instead of ServerLimits::largestBody.
  virtual bool carriesDocument(const HttpRequest& header) const = 0;
};

/// Sets the headers every answer carries: no caching, no type sniffing, no framing, the
/// referrer for the same origin only, and the content security policy of the page.
void addSecurityHeaders(HttpResponse& response);

/// An answer with `status` and no body (404 for no route, 400 for a request that cannot be
/// read), with the security headers.
HttpResponse emptyAnswer(http::status status);

}  // namespace ddinspect::web
