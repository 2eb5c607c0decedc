/*
 * Wraps another RequestHandler so that each answer produces one log line. handle() records the
 * method, the redacted target and the start time, then wraps respond so the line is written when
 * the inner handler answers, on whatever thread that happens. Answers from tooLarge are logged
 * with 0 ms. loggedTarget splits the query on '&' and tests each parameter with the same parser
 * the access check uses.
 */
#include "RequestLog.hpp"

#include <chrono>
#include <ostream>
#include <utility>

#include "RequestTarget.hpp"

namespace ddinspect::web {
namespace {

using Clock = std::chrono::steady_clock;

// Whether one raw query parameter ("to%6Ben=abc") is named "token" once decoded, as the
// access check reads it.
bool namesToken(std::string_view parameter) {
  // Prefixing "/?" turns the lone parameter into a query that parseTarget decodes just as it
  // decodes a real request's.
  const RequestTarget parsed = parseTarget("/?" + std::string(parameter));
  return parsed.has("token");
}

}  // namespace

std::string loggedTarget(std::string_view target) {
  const auto mark = target.find('?');
  // A target without '?' has no query, so there is nothing to hide.
  if (mark == std::string_view::npos) return std::string(target);
  std::string logged(target.substr(0, mark + 1));
  std::string_view query = target.substr(mark + 1);
  bool first = true;
  while (true) {
    const auto amp = query.find('&');
    const std::string_view parameter = query.substr(0, amp);
    if (!first) logged += '&';
    first = false;
    if (namesToken(parameter)) {
      // Keeps the raw, possibly encoded name and hides only the value, so "to%6Ben=abc" becomes
      // "to%6Ben=(hidden)". A bare "token" with no '=' becomes "token=(hidden)".
      logged += std::string(parameter.substr(0, parameter.find('='))) + "=(hidden)";
    } else {
      logged += parameter;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return logged;
}

void RequestLog::handle(HttpRequest request, Respond respond) {
  std::string method(request.method_string());
  std::string target = loggedTarget(request.target());
  const auto start = Clock::now();
  // The method and target are copied out before the request is moved to next_, because the
  // callback may run later on another thread.
  next_.handle(std::move(request), [this, respond = std::move(respond), method = std::move(method),
                                    target = std::move(target), start](HttpResponse answer) {
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    write(method, target, answer.result_int(), took);
    respond(std::move(answer));
  });
}

HttpResponse RequestLog::tooLarge(const HttpRequest& header) {
  HttpResponse answer = next_.tooLarge(header);
  write(header.method_string(), loggedTarget(header.target()), answer.result_int(), 0);
  return answer;
}

void RequestLog::write(std::string_view method, std::string_view target, unsigned status,
                       long long ms) {
  const std::string line = "ddinspect serve: " + std::string(method) + ' ' + std::string(target) +
                           ' ' + std::to_string(status) + ' ' + std::to_string(ms) + " ms\n";
  // The line is built before the lock is taken, so the mutex guards only the stream write and
  // lines from different threads never interleave.
  const std::lock_guard lock(writing_);
  out_ << line << std::flush;
}

}  // namespace ddinspect::web
