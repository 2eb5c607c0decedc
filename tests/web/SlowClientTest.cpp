// The browser view's server while hostile peers hold connections open: headers sent a byte a
// second, requests never finished, peers without the token asking again and again,
// connections that send nothing, more connections from one address than it may hold. A
// well-behaved client (from 127.0.0.1; the peers come from 127.0.0.2 and up) is answered
// within a bound all the while.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <stop_token>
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

// The well-behaved client is answered within this while the peers run; a server that gives
// each connection a thread of its own, without deadlines, lets them make it wait 20 s and
// more.
constexpr auto kAnswerBound = 2s;
// The peers act once a tick; the well-behaved client asks half a tick after they first
// acted, well within the few seconds a per-read timeout would give idle peers.
constexpr std::chrono::milliseconds kTick = 1s;
constexpr auto kConnectLimit = 3s;
const std::size_t kPerAddress = ServerLimits{}.connectionsPerAddress;

enum class Hostility {
  SlowHeaders,  ///< a byte of its headers a tick, never the end of them
  HalfSent,     ///< the request line and one header, then nothing
  Tokenless,    ///< a whole request without the token each tick, on a connection kept open
  Idle,         ///< connects and sends nothing
  OneAddress,   ///< idle, all from 127.0.0.2: more than one address may hold
};

const char* nameOf(Hostility hostility) {
  switch (hostility) {
    case Hostility::SlowHeaders:
      return "SlowHeaders";
    case Hostility::HalfSent:
      return "HalfSent";
    case Hostility::Tokenless:
      return "Tokenless";
    case Hostility::Idle:
      return "Idle";
    case Hostility::OneAddress:
      return "OneAddress";
  }
  return "?";
}

// Peers that act together on a thread of their own until the crowd is destroyed. They share
// the addresses 127.0.0.2 and up, as many on one as the server lets an address hold (all on
// 127.0.0.2 for OneAddress).
class HostileCrowd {
 public:
  HostileCrowd(Hostility hostility, std::size_t count, std::uint16_t port)
      : hostility_(hostility), port_(port) {
    // One after another, each given time for the system to retry a connection it dropped,
    // so that all are there before the well-behaved client asks.
    for (std::size_t i = 0; i < count; ++i) {
      peers_.emplace_back(sourceOf(i), port).awaitConnected(kConnectLimit);
    }
    driver_ = std::jthread([this](std::stop_token stop) { run(stop); });
  }

  /// Stops the peers acting and hands them over, with what each received.
  std::vector<LoopbackPeer> stop() {
    driver_.request_stop();
    driver_.join();
    return std::move(peers_);
  }

 private:
  std::string sourceOf(std::size_t index) const {
    const std::size_t spread = hostility_ == Hostility::OneAddress ? 0 : index / kPerAddress;
    return "127.0.0." + std::to_string(2 + spread);
  }

  std::string hostLine() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }

  void run(const std::stop_token& stop) {
    const std::string slowHeaders =
        "GET /api/view HTTP/1.1\r\n" + hostLine() + "X-Slow: " + std::string(200, 's');
    for (std::size_t tick = 0; !stop.stop_requested(); ++tick) {
      for (std::size_t i = 0; i < peers_.size(); ++i) act(i, tick, slowHeaders);
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, stop, kTick, [] { return false; });
    }
  }

  void act(std::size_t index, std::size_t tick, const std::string& slowHeaders) {
    LoopbackPeer& peer = peers_[index];
    switch (hostility_) {
      case Hostility::SlowHeaders:
        peer.send(slowHeaders.substr(tick % slowHeaders.size(), 1));
        break;
      case Hostility::HalfSent:
        if (tick == 0) peer.send("GET /api/view HTTP/1.1\r\n" + hostLine());
        break;
      case Hostility::Tokenless:
        if (!peer.receive(0ms)) peer = LoopbackPeer(sourceOf(index), port_);
        peer.send("GET /api/view HTTP/1.1\r\n" + hostLine() + "\r\n");
        break;
      case Hostility::Idle:
      case Hostility::OneAddress:
        break;
    }
  }

  Hostility hostility_;
  std::uint16_t port_;
  std::vector<LoopbackPeer> peers_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread driver_;  // last: stopped and joined before the peers go
};

struct CrowdCase {
  Hostility hostility;
  std::size_t peers;
};

void PrintTo(const CrowdCase& c, std::ostream* out) {
  *out << c.peers << " peers " << nameOf(c.hostility);
}

// clang-format off
const CrowdCase kCrowds[] = {
    {Hostility::SlowHeaders, 8},
    {Hostility::SlowHeaders, 24},
    {Hostility::SlowHeaders, 64},
    {Hostility::HalfSent, 8},
    {Hostility::HalfSent, 24},
    {Hostility::HalfSent, 64},
    {Hostility::Tokenless, 8},
    {Hostility::Tokenless, 24},
    {Hostility::Tokenless, 64},
    {Hostility::Idle, 8},
    {Hostility::Idle, 24},
    {Hostility::Idle, 64},
    {Hostility::OneAddress, 24},
    {Hostility::OneAddress, 64},
};
// clang-format on

class WebHostilePeersTest : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(WebHostilePeersTest, AWellBehavedClientIsAnsweredMeanwhile) {
  WebServer server(tokenServerOptions());
  HostileCrowd crowd(GetParam().hostility, GetParam().peers, server.port());
  std::this_thread::sleep_for(kTick / 2);

  const auto asked = std::chrono::steady_clock::now();
  const auto reply = exchange(server.port(), tokenGet(),
                              std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerBound));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - asked);
  RecordProperty("answered_after_ms", std::to_string(waited.count()));
  ASSERT_TRUE(reply) << "no answer within " << kAnswerBound.count() << " s";
  EXPECT_EQ(reply->status, 200) << reply->body;
  EXPECT_LT(waited, kAnswerBound);

  if (GetParam().hostility == Hostility::Tokenless) {
    for (auto& peer : crowd.stop()) {
      peer.receive(kAnswerBound);
      EXPECT_TRUE(peer.received().starts_with("HTTP/1.1 401 ")) << peer.received();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Crowds, WebHostilePeersTest, ::testing::ValuesIn(kCrowds),
                         [](const auto& p) {
                           return std::string(nameOf(p.param.hostility)) + "_" +
                                  std::to_string(p.param.peers);
                         });

}  // namespace
}  // namespace dd::testing
