// serve --verbose: the request log writes each answer's method, target and status, and never
// the access token, wherever the request carried it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "RequestLog.hpp"

namespace dd::testing {
namespace {

using ddinspect::web::loggedTarget;
namespace http = ddinspect::web::http;

const std::string kToken = "0123456789abcdef0123456789abcdef";

TEST(RequestLogTest, ATokenInTheTargetIsHidden) {
  // Each case pairs a target with its logged form. Only a parameter named exactly token, or one
  // whose percent-encoded name reads as token, has its value hidden. That holds for every
  // occurrence, even one without a value, while tokens and other parameters stay as sent.
  const struct {
    const char* target;
    const char* logged;
  } cases[] = {
      {"/api/view", "/api/view"},
      {"/api/view?lang=de&refresh=1", "/api/view?lang=de&refresh=1"},
      {"/?token=secret", "/?token=(hidden)"},
      {"/api/view?lang=de&token=secret&refresh=1", "/api/view?lang=de&token=(hidden)&refresh=1"},
      // The access check decodes the name, so the log does too.
      {"/?%74oken=secret", "/?%74oken=(hidden)"},
      {"/?token=a&token=b", "/?token=(hidden)&token=(hidden)"},
      {"/?token", "/?token=(hidden)"},
      {"/?tokens=kept", "/?tokens=kept"},
  };
  for (const auto& c : cases) EXPECT_EQ(loggedTarget(c.target), c.logged) << c.target;
}

TEST(RequestLogTest, EveryAnswerIsALineWithoutTheToken) {
  // A handler that refuses everything stands for the router.
  struct Answering final : ddinspect::web::RequestHandler {
    // Answers every request 401 through the callback, so the log sees a complete answer without
    // any routing.
    void handle(ddinspect::web::HttpRequest, ddinspect::web::Respond respond) override {
      respond(ddinspect::web::HttpResponse(http::status::unauthorized, 11));
    }
    ddinspect::web::HttpResponse tooLarge(const ddinspect::web::HttpRequest&) override {
      return ddinspect::web::HttpResponse(http::status::payload_too_large, 11);
    }
    bool carriesDocument(const ddinspect::web::HttpRequest&) const override { return false; }
  } answering;
  std::ostringstream lines;
  // The log wraps the handler and writes its lines into the string stream, which the checks below
  // read back.
  ddinspect::web::RequestLog log(answering, lines);

  // The token rides in the query, the Authorization header and the cookie at once, so the final
  // check covers all three places.
  ddinspect::web::HttpRequest request(http::verb::get, "/api/view?token=" + kToken, 11);
  request.set(http::field::authorization, "Bearer " + kToken);
  request.set(http::field::cookie, "ddinspect_token=" + kToken);
  int answered = 0;
  log.handle(request, [&](ddinspect::web::HttpResponse answer) {
    EXPECT_EQ(answer.result_int(), 401u);
    ++answered;
  });
  EXPECT_EQ(log.tooLarge(request).result_int(), 413u);
  // tooLarge returns its answer instead of calling a callback, so only handle raised the count.
  EXPECT_EQ(answered, 1);

  const std::string text = lines.str();
  // The 401 line is matched only up to its status, as the time that follows it may vary.
  EXPECT_NE(text.find("ddinspect serve: GET /api/view?token=(hidden) 401 "), std::string::npos)
      << text;
  EXPECT_NE(text.find("ddinspect serve: GET /api/view?token=(hidden) 413 0 ms\n"),
            std::string::npos)
      << text;
  // The token must be absent from every line, not only from the logged targets.
  EXPECT_EQ(text.find(kToken), std::string::npos) << text;
}

}  // namespace
}  // namespace dd::testing
