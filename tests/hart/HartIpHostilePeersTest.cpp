// The HART-IP server against peers that try to hold it: idle sessions that ask for the
// longest timer, session initiates from UDP sockets gone at once, a full table of idle
// sessions, connections that never start a session, peers that never read their answers.
// While they run, a well-behaved client on another loopback address is served; the hostile
// peers come from 127.0.0.2 and up.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "hart/HartIp.hpp"
#include "hart/Link.hpp"
#include "hart/Servers.hpp"

namespace dd::hart::test::hostile {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;
using asio::ip::udp;

// What the well-behaved client may wait for its answer while the hostile peers run; without
// the server's limits it waited for an hour, or was refused.
constexpr auto kServedWithin = 3s;
// The longest inactivity timer a peer can ask for.
constexpr std::uint32_t kLongestTimer = 0xFFFFFFFF;

asio::ip::address loopback(int last) {
  return asio::ip::make_address("127.0.0." + std::to_string(last));
}

Address deviceAddress() {
  return Address::unique(0x11, 0x98, 0x00A1B2);
}

Frame request() {
  Frame frame;
  frame.type = FrameType::Request;
  frame.address = deviceAddress();
  frame.command = 0;
  return frame;
}

Bytes message(ip::MessageId id, std::uint16_t sequence, Bytes body = {}) {
  ip::Message out;
  out.header.id = id;
  out.header.sequence = sequence;
  out.body = std::move(body);
  return ip::encodeMessage(out).value();
}

Bytes initiate(std::uint32_t timer) {
  return message(ip::MessageId::SessionInitiate, 1,
                 ip::encodeSessionInitiate({.masterType = 1, .inactivityTimerMs = timer}));
}

// A server on its own thread whose device answers every request.
class ServedDevice {
 public:
  explicit ServedDevice(HartIpServerOptions options) {
    options.port = 0;
    auto opened = HartIpServer::open(io_, std::move(options), [](const Frame& frame) {
      Frame reply = frame;
      reply.type = FrameType::Reply;
      reply.data = {0x00, 0x00};
      return std::optional<Frame>(reply);
    });
    EXPECT_TRUE(opened) << opened.error().message;
    if (!opened) return;
    server_ = std::move(opened).value();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ServedDevice() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  ServedDevice(const ServedDevice&) = delete;
  ServedDevice& operator=(const ServedDevice&) = delete;

  HartIpServer& server() { return *server_; }

 private:
  asio::io_context io_;
  std::unique_ptr<HartIpServer> server_;
  std::thread thread_;
};

// Hostile peers: blocking sockets bound to their own loopback addresses. They live until
// the test ends, or close at once where the row says so.
class HostilePeers {
 public:
  tcp::socket& tcpFrom(const asio::ip::address& address, std::uint16_t port) {
    auto& socket = tcp_.emplace_back(std::make_unique<tcp::socket>(io_));
    socket->open(tcp::v4());
    socket->bind({address, 0});
    socket->connect({loopback(1), port});
    return *socket;
  }

  // A TCP session that asks for `timer` and keeps quiet after; the granted timer, or
  // nothing when the server refused or closed.
  std::optional<ip::Message> tcpSession(const asio::ip::address& address, std::uint16_t port,
                                        std::uint32_t timer) {
    auto& socket = tcpFrom(address, port);
    std::error_code ec;
    asio::write(socket, asio::buffer(initiate(timer)), ec);
    Bytes answer(13);
    asio::read(socket, asio::buffer(answer), ec);
    if (ec) return std::nullopt;
    auto decoded = ip::decodeMessage(answer);
    if (!decoded) return std::nullopt;
    return *decoded;
  }

  // A session initiate from a UDP socket that is closed at once.
  void udpInitiateAndGo(const asio::ip::address& address, std::uint16_t port) {
    udp::socket socket(io_);
    socket.open(udp::v4());
    socket.bind({address, 0});
    socket.send_to(asio::buffer(initiate(kLongestTimer)), {loopback(1), port});
  }

 private:
  asio::io_context io_;
  std::vector<std::unique_ptr<tcp::socket>> tcp_;
};

// The well-behaved client: its own address, the usual timer, one request.
Result<Frame> wellBehavedRequest(std::uint16_t port, IpTransport transport) {
  LinkOptions options;
  options.replyTimeout = 500ms;
  options.retries = 2;
  auto link = openHartIpLink("127.0.0.1", port, transport, options);
  if (!link) return link.error();
  return (*link)->transact(request());
}

struct HostileCase {
  const char* name;
  IpTransport wellBehaved;
  std::function<void(HostilePeers&, HartIpServer&)> run;
};

// Eight idle sessions from one address, each asking for the longest timer: the address
// holds no more than its share, and the timer granted is capped.
void idleTcpSessionsFromOneAddress(HostilePeers& peers, HartIpServer& server) {
  int granted = 0;
  for (int i = 0; i < 8; ++i) {
    const auto answer = peers.tcpSession(loopback(2), server.tcpPort(), kLongestTimer);
    if (!answer || answer->header.status != ip::status::kSetToNearest) continue;
    ++granted;
    const auto timer = ip::decodeSessionInitiate(answer->body);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->inactivityTimerMs, 120000u);
  }
  EXPECT_EQ(granted, 4);
}

// UDP initiates from sockets closed at once: sessions no one will use.
void udpInitiatesFromSocketsGone(HostilePeers& peers, HartIpServer& server) {
  for (int i = 0; i < 8; ++i) peers.udpInitiateAndGo(loopback(2 + i), server.udpPort());
  // They are all taken in before the well-behaved client comes.
  const auto deadline = std::chrono::steady_clock::now() + kServedWithin;
  while (server.sessionCount() < 8 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(server.sessionCount(), 8u);
}

// A full table of sessions from several addresses, idle since they started.
void fullTableOfIdleSessions(HostilePeers& peers, HartIpServer& server) {
  for (int address = 2; address < 4; ++address) {
    for (int i = 0; i < 4; ++i) {
      const auto answer = peers.tcpSession(loopback(address), server.tcpPort(), 60000);
      ASSERT_TRUE(answer);
      ASSERT_EQ(answer->header.status, ip::status::kSuccess);
    }
  }
  EXPECT_EQ(server.sessionCount(), 8u);
  // Idle long enough to make room (the test's server allows 200 ms).
  std::this_thread::sleep_for(300ms);
}

// Connections that never start a session, as many as one address may open and more.
void connectionsThatNeverInitiate(HostilePeers& peers, HartIpServer& server) {
  for (int i = 0; i < 64; ++i) peers.tcpFrom(loopback(2 + i % 8), server.tcpPort());
}

const HostileCase kHostileCases[] = {
    {"IdleTcpSessionsAskingTheLongestTimer", IpTransport::Tcp, idleTcpSessionsFromOneAddress},
    {"UdpInitiatesFromSocketsClosedAtOnce", IpTransport::Udp, udpInitiatesFromSocketsGone},
    {"UdpInitiatesThenATcpClient", IpTransport::Tcp, udpInitiatesFromSocketsGone},
    {"FullTableOfIdleSessions", IpTransport::Tcp, fullTableOfIdleSessions},
    {"ConnectionsThatNeverInitiate", IpTransport::Tcp, connectionsThatNeverInitiate},
};

void PrintTo(const HostileCase& row, std::ostream* out) {
  *out << row.name;
}

class HostilePeerTest : public testing::TestWithParam<HostileCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, HostilePeerTest, testing::ValuesIn(kHostileCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_P(HostilePeerTest, AWellBehavedClientIsServedWhileTheyRun) {
  HartIpServerOptions options;
  options.idleBeforeEviction = 200ms;
  ServedDevice device(options);
  HostilePeers peers;
  ASSERT_NO_FATAL_FAILURE(GetParam().run(peers, device.server()));

  const auto started = std::chrono::steady_clock::now();
  const auto port = GetParam().wellBehaved == IpTransport::Tcp ? device.server().tcpPort()
                                                               : device.server().udpPort();
  auto reply = wellBehavedRequest(port, GetParam().wellBehaved);
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_LT(std::chrono::steady_clock::now() - started, kServedWithin);
  EXPECT_LE(device.server().sessionCount(), 8u);
}

// A peer that sends requests and never reads the answers: the server stops reading from it
// once its answers back up, so what it sends waits in the sockets and the server's memory
// does not grow with it. Without that the server read on and queued the answers.
TEST(HostilePeer, APeerThatDoesNotReadIsNotReadFrom) {
  ServedDevice device({});
  asio::io_context io;
  tcp::socket socket(io);
  socket.open(tcp::v4());
  socket.set_option(asio::socket_base::receive_buffer_size(4096));
  socket.set_option(asio::socket_base::send_buffer_size(65536));
  socket.bind({loopback(2), 0});
  socket.connect({loopback(1), device.server().tcpPort()});
  asio::write(socket, asio::buffer(initiate(60000)));
  socket.non_blocking(true);

  Bytes keepAlives;
  for (std::uint16_t i = 0; i < 8192; ++i) {
    const Bytes one = message(ip::MessageId::KeepAlive, i);
    keepAlives.insert(keepAlives.end(), one.begin(), one.end());
  }
  // The sockets on both sides hold a few megabytes; far beyond that the peer must be stuck.
  constexpr std::size_t kFarBeyondTheSockets = 48u << 20;
  std::size_t sent = 0;
  bool stuck = false;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (sent < kFarBeyondTheSockets && std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    sent += socket.write_some(asio::buffer(keepAlives), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
      // Give the server time to read what it will still read.
      std::this_thread::sleep_for(200ms);
      sent += socket.write_some(asio::buffer(keepAlives), ec);
      if (ec == asio::error::would_block || ec == asio::error::try_again) {
        stuck = true;
        break;
      }
    }
    ASSERT_FALSE(ec && ec != asio::error::would_block && ec != asio::error::try_again)
        << ec.message();
  }
  EXPECT_TRUE(stuck) << sent << " bytes sent and the server still reads";

  // The others are served meanwhile.
  auto reply = wellBehavedRequest(device.server().tcpPort(), IpTransport::Tcp);
  EXPECT_TRUE(reply) << reply.error().message;
}

// Two requests sent together are both answered, in order, without waiting for the first
// answer to be acknowledged.
TEST(HostilePeer, PipelinedRequestsAreAnsweredInOrder) {
  ServedDevice device({});
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect({loopback(1), device.server().tcpPort()});
  asio::write(socket, asio::buffer(initiate(60000)));
  Bytes started(13);
  asio::read(socket, asio::buffer(started));

  Bytes both = message(ip::MessageId::TokenPassingPdu, 2, encodeFrame(request()).value());
  const Bytes second = message(ip::MessageId::TokenPassingPdu, 3, encodeFrame(request()).value());
  both.insert(both.end(), second.begin(), second.end());
  asio::write(socket, asio::buffer(both));

  ip::MessageReader reader;
  std::vector<std::uint16_t> sequences;
  Bytes buffer(4096);
  while (sequences.size() < 2) {
    const std::size_t size = socket.read_some(asio::buffer(buffer));
    reader.feed(std::span(buffer).first(size));
    while (auto next = reader.next()) {
      ASSERT_TRUE(*next) << next->error().message;
      EXPECT_EQ((*next)->header.type, ip::MessageType::Response);
      sequences.push_back((*next)->header.sequence);
    }
  }
  EXPECT_EQ(sequences, (std::vector<std::uint16_t>{2, 3}));
}

}  // namespace
}  // namespace dd::hart::test::hostile
