// The limits of the browser view's server, one by one: the connections one address may hold
// and the server holds in all (beyond them a connection is answered 503 and closed), the
// deadline of a request, the idle limit of a kept connection, and the deadline of an answer
// the client does not take. Each test shrinks the limit it checks, so that it runs in a few
// seconds.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestClient.hpp"
#include "LoopbackPeer.hpp"
#include "LoopbackServer.hpp"

namespace dd::testing {
namespace {

using namespace std::chrono_literals;
using ddinspect::web::ServerLimits;
using ddinspect::web::WebServer;

constexpr auto kPeerConnects = 3s;
// What a closing peer is given beyond the limit it misses: the machine is shared.
constexpr auto kMargin = 2s;

std::string requestOf(const WebServer& server, const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
         "\r\nAuthorization: Bearer " + kServerToken + "\r\n\r\n";
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// Peers that connect and send nothing, peer i from 127.0.0.(2 + i / perAddress).
std::vector<LoopbackPeer> idlePeers(const WebServer& server, std::size_t count,
                                    std::size_t perAddress) {
  std::vector<LoopbackPeer> peers;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string source = "127.0.0." + std::to_string(2 + i / perAddress);
    EXPECT_TRUE(peers.emplace_back(source, server.port()).awaitConnected(kPeerConnects)) << i;
  }
  return peers;
}

// The peers the server has closed by now, each after a 503 that says why.
std::size_t refusedPeers(std::vector<LoopbackPeer>& peers, const std::string& why) {
  std::this_thread::sleep_for(300ms);
  std::size_t refused = 0;
  for (auto& peer : peers) {
    if (!peer.closedWithin(0ms)) continue;
    ++refused;
    EXPECT_TRUE(peer.received().starts_with("HTTP/1.1 503 ")) << peer.received();
    EXPECT_NE(peer.received().find("\"refused\":true"), std::string::npos) << peer.received();
    EXPECT_NE(peer.received().find(why), std::string::npos) << peer.received();
  }
  return refused;
}

TEST(WebServerLimitsTest, AnAddressHoldsNoMoreConnectionsThanItsShare) {
  WebServer server(tokenServerOptions());
  const std::size_t share = ServerLimits{}.connectionsPerAddress;
  auto peers = idlePeers(server, share + 8, share + 8);  // all from 127.0.0.2
  EXPECT_EQ(refusedPeers(peers, "this address holds as many connections"), 8u);

  // Another address is served, and a connection that ends gives its place back.
  const auto reply = exchange(server.port(), tokenGet());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  std::erase_if(peers, [](const LoopbackPeer& peer) { return peer.closed(); });
  peers.pop_back();
  // The server learns of the end when it reads it, which may come after the next connection
  // is accepted: the place comes back soon, not necessarily at once.
  const auto deadline = std::chrono::steady_clock::now() + kPeerConnects;
  bool kept = false;
  std::string refusal;
  while (!kept && std::chrono::steady_clock::now() < deadline) {
    LoopbackPeer again("127.0.0.2", server.port());
    ASSERT_TRUE(again.awaitConnected(kPeerConnects));
    kept = !again.closedWithin(500ms);
    if (!kept) refusal = again.received();
    if (kept) peers.push_back(std::move(again));
  }
  EXPECT_TRUE(kept) << refusal;
}

TEST(WebServerLimitsTest, TheServerHoldsNoMoreConnectionsThanItsLimit) {
  auto options = tokenServerOptions();
  options.limits.connections = 8;
  WebServer server(options);
  auto peers = idlePeers(server, 12, 4);
  EXPECT_EQ(refusedPeers(peers, "the server holds as many connections"), 4u);

  const auto full = exchange(server.port(), tokenGet());
  ASSERT_TRUE(full);
  EXPECT_EQ(full->status, 503);
  EXPECT_NE(full->body.find("ask again later"), std::string::npos) << full->body;

  peers.clear();
  std::optional<HttpReply> reply;
  const auto deadline = std::chrono::steady_clock::now() + kMargin;
  do {
    std::this_thread::sleep_for(50ms);
    reply = exchange(server.port(), tokenGet());
  } while ((!reply || reply->status != 200) && std::chrono::steady_clock::now() < deadline);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << "the connections that ended gave their places back";
}

TEST(WebServerLimitsTest, ARequestLateForItsDeadlineIsClosedWithoutAnAnswer) {
  auto options = tokenServerOptions();
  options.limits.requestDeadline = 1s;
  WebServer server(options);
  const std::string request = requestOf(server, "/api/device");
  struct Case {
    const char* label;
    std::string first;  // sent at once
    bool drips;         // then one more byte of the request every 100 ms
  };
  const Case cases[] = {
      {"silent from the accept", "", false},
      {"half-sent", request.substr(0, request.size() - 2), false},
      {"a byte every 100 ms", request.substr(0, 1), true},
  };
  std::vector<LoopbackPeer> peers;
  for (const auto& c : cases) {
    ASSERT_TRUE(peers.emplace_back("127.0.0.2", server.port()).awaitConnected(kPeerConnects));
    peers.back().send(c.first);
  }
  // The dripping peer stays short of the end of its request for the whole wait.
  const auto deadline = std::chrono::steady_clock::now() + options.limits.requestDeadline + kMargin;
  std::vector<bool> closed(peers.size(), false);
  for (std::size_t sent = 1; std::chrono::steady_clock::now() < deadline; ++sent) {
    for (std::size_t i = 0; i < peers.size(); ++i) {
      if (cases[i].drips && sent < request.size() - 2) peers[i].send(request.substr(sent, 1));
      closed[i] = peers[i].closedWithin(0ms);
    }
    std::this_thread::sleep_for(100ms);
  }
  for (std::size_t i = 0; i < peers.size(); ++i) {
    EXPECT_TRUE(closed[i]) << cases[i].label;
    EXPECT_EQ(peers[i].received(), "") << cases[i].label;
  }
}

TEST(WebServerLimitsTest, AKeptConnectionIdleTooLongIsClosed) {
  auto options = tokenServerOptions();
  options.limits.idleLimit = 1s;  // the request deadline stays 10 s
  WebServer server(options);
  LoopbackPeer peer("127.0.0.2", server.port());
  ASSERT_TRUE(peer.awaitConnected(kPeerConnects));
  // Two requests on the kept connection, the second well within the idle limit.
  for (std::size_t answers = 1; answers <= 2; ++answers) {
    peer.send(requestOf(server, "/api.js"));
    const auto deadline = std::chrono::steady_clock::now() + kMargin;
    while (occurrences(peer.received(), "HTTP/1.1 200 ") < answers &&
           std::chrono::steady_clock::now() < deadline) {
      peer.receive(100ms);
    }
    ASSERT_EQ(occurrences(peer.received(), "HTTP/1.1 200 "), answers) << peer.received();
    std::this_thread::sleep_for(300ms);
  }
  EXPECT_TRUE(peer.closedWithin(options.limits.idleLimit + kMargin));
}

TEST(WebServerLimitsTest, AClientThatDoesNotTakeItsAnswersIsClosed) {
  auto options = tokenServerOptions();
  options.limits.writeDeadline = 500ms;
  WebServer server(options);
  LoopbackPeer peer("127.0.0.2", server.port(), ReceiveBuffer::Smallest);
  ASSERT_TRUE(peer.awaitConnected(kPeerConnects));
  // Far more answers than the two systems' buffers hold, asked for at once and not read.
  constexpr std::size_t kRequests = 2000;
  std::string requests;
  for (std::size_t i = 0; i < kRequests; ++i) requests += requestOf(server, "/app.js");
  std::string_view unsent = requests;
  const auto sending = std::chrono::steady_clock::now() + 1s;
  while (!unsent.empty() && !peer.closed() && std::chrono::steady_clock::now() < sending) {
    const std::size_t taken = peer.send(unsent);
    unsent.remove_prefix(taken);
    if (taken == 0) std::this_thread::sleep_for(10ms);
  }
  std::this_thread::sleep_for(options.limits.writeDeadline + 1s);
  EXPECT_TRUE(peer.closedWithin(kMargin));
  EXPECT_LT(occurrences(peer.received(), "HTTP/1.1 200 "), kRequests);
  EXPECT_EQ(occurrences(peer.received(), "HTTP/1.1 400 "), 0u);
}

}  // namespace
}  // namespace dd::testing
