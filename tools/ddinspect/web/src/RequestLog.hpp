#pragma once
// serve --verbose: one line on stderr for every request answered, with its method, its
// target, the status of the answer and how long the answer took:
//
//   ddinspect serve: GET /api/view?lang=en&refresh=1 200 14 ms
//
// No secret reaches the log: the value of a "token" query parameter is written as
// "(hidden)", and no header is written at all (the token may be in Authorization or in the
// page's cookie).

#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

#include "HttpMessages.hpp"

namespace ddinspect::web {

/// `target` as the log writes it: every query parameter whose name, percent-decoded, is
/// "token" has its value replaced by "(hidden)".
std::string loggedTarget(std::string_view target);

/// A request handler that hands every request to another and logs each answer.
class RequestLog final : public RequestHandler {
 public:
  /// `next` answers; `out` takes the lines (one whole line at a time). Both outlive the log.
  RequestLog(RequestHandler& next, std::ostream& out) : next_(next), out_(out) {}

  void handle(HttpRequest request, Respond respond) override;
  HttpResponse tooLarge(const HttpRequest& header) override;
  bool carriesDocument(const HttpRequest& header) const override {
    return next_.carriesDocument(header);
  }

 private:
  void write(std::string_view method, std::string_view target, unsigned status, long long ms);

  RequestHandler& next_;
  std::ostream& out_;
  std::mutex writing_;
};

}  // namespace ddinspect::web
