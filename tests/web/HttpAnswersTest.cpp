// The browser view's server at the level of HTTP: HEAD where a GET is served, 404 for what
// no route takes, an encoded path read as decoded, the answers to a request too large (after
// the checks every request passes), the security headers on every answer, requests sent one
// after another without waiting (answered in order), and a 100 Continue for a client that
// waits for it before sending its body.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "HttpTestClient.hpp"
#include "LoopbackPeer.hpp"
#include "LoopbackServer.hpp"

namespace dd::testing {
namespace {

using namespace std::chrono_literals;
using ddinspect::web::WebServer;

// How long each raw-socket step waits before the test gives up.
constexpr auto kPeerWaits = 3s;

struct AnswerCase {
  const char* label;
  HttpRequest request;
  int status;
};

TEST(WebHttpTest, EachRequestGetsTheAnswerOfItsKind) {
  // These options require the bearer token. page adds the page's own Origin, which changing
  // requests need.
  WebServer server(tokenServerOptions());
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  const HttpHeaders token{{"Authorization", "Bearer " + kServerToken}};
  const HttpHeaders page{{"Authorization", "Bearer " + kServerToken}, {"Origin", origin}};
  // The JSON is a little over 17 KiB, just past the 16 KiB body limit.
  const std::string tooLarge = "{\"name\": \"" + std::string(17 * 1024, 'x') + "\"}";
  // Expected order of checks: a missing token gives 401 and a missing Origin 403, both ahead of
  // 413. Oversized header fields give 400 even without a token.
  const AnswerCase cases[] = {
      {"HEAD of the page", {"HEAD", "/", token, ""}, 200},
      {"HEAD of the device", {"HEAD", "/api/device", token, ""}, 200},
      {"HEAD of no route", {"HEAD", "/nope", token, ""}, 404},
      {"HEAD without the token", {"HEAD", "/", {}, ""}, 401},
      {"a POST to a page file", {"POST", "/", page, "{}"}, 404},
      {"a POST to a GET route", {"POST", "/api/device", page, "{}"}, 404},
      {"a PUT", {"PUT", "/api/write", page, "{}"}, 404},
      {"a path with an encoded slash", {"GET", "/api%2Fdevice", token, ""}, 200},
      {"a body over 16 KiB", {"POST", "/api/write", page, tooLarge}, 413},
      {"a body over 16 KiB from another origin", {"POST", "/api/write", token, tooLarge}, 403},
      {"a body over 16 KiB without the token",
       {"POST", "/api/write", {{"Origin", origin}}, tooLarge},
       401},
      {"header fields over 16 KiB", {"GET", "/", {{"X-Long", std::string(20000, 'y')}}, ""}, 400},
      {"a target over 8 KiB", {"GET", "/?q=" + std::string(9000, 'q'), token, ""}, 414},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto reply = exchange(server.port(), c.request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status) << reply->body;
    EXPECT_EQ(reply->header("X-Frame-Options"), "DENY");
    EXPECT_EQ(reply->header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(reply->header("Cache-Control"), "no-store");
    // A HEAD answer has no body but still carries the Content-Length its GET would have.
    if (c.request.method == "HEAD") {
      EXPECT_TRUE(reply->body.empty());
      if (c.status == 200) {
        EXPECT_NE(reply->header("Content-Length"), "0");
      }
    }
  }
}

TEST(WebHttpTest, RequestsSentWithoutWaitingAreAnsweredInOrder) {
  WebServer server(tokenServerOptions());
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
  const std::string token = "Authorization: Bearer " + kServerToken + "\r\n";
  // A raw connection, so three requests can go out in one write.
  LoopbackPeer peer("127.0.0.2", server.port());
  ASSERT_TRUE(peer.awaitConnected(kPeerWaits));
  // Three requests are sent back to back. Only the last asks for the connection to close, so the
  // server closes after answering all three.
  peer.send("GET /api.js HTTP/1.1\r\n" + host + token + "\r\n" +  //
            "GET /nope HTTP/1.1\r\n" + host + token + "\r\n" +    //
            "GET /api/device HTTP/1.1\r\n" + host + token + "Connection: close\r\n\r\n");
  ASSERT_TRUE(peer.closedWithin(kPeerWaits));
  const std::string& text = peer.received();
  const auto first = text.find("HTTP/1.1 200 ");
  const auto second = text.find("HTTP/1.1 404 ");
  // Searching from after the first 200 finds the third answer, not the first again.
  const auto third = text.find("HTTP/1.1 200 ", first + 1);
  ASSERT_NE(third, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  // The device's answer is the only one expected to hold "maker".
  EXPECT_NE(text.find("\"maker\""), std::string::npos) << "the device's answer came last";
}

TEST(WebHttpTest, AClientThatExpectsContinueGetsItBeforeSendingItsBody) {
  WebServer server(tokenServerOptions());
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  const std::string body = R"({"name": "prime_unit", "value": "mV"})";
  LoopbackPeer peer("127.0.0.2", server.port());
  ASSERT_TRUE(peer.awaitConnected(kPeerWaits));
  peer.send("POST /api/write HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
            "\r\nAuthorization: Bearer " + kServerToken + "\r\nOrigin: " + origin +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n");
  const auto deadline = std::chrono::steady_clock::now() + kPeerWaits;
  // Waits only for the end of an interim header block. The body has not been sent, so any answer
  // here must be the 100 Continue.
  while (peer.received().find("\r\n\r\n") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    peer.receive(100ms);
  }
  EXPECT_TRUE(peer.received().starts_with("HTTP/1.1 100 Continue\r\n")) << peer.received();
  // The body goes out only after the interim reply, and the final 200 follows it.
  peer.send(body);
  ASSERT_TRUE(peer.closedWithin(kPeerWaits));
  EXPECT_NE(peer.received().find("HTTP/1.1 200 "), std::string::npos) << peer.received();
}

}  // namespace
}  // namespace dd::testing
