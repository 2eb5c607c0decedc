// The HART-IP client and server on loopback: round trips over TCP and UDP, retries and
// timeouts, the session rules (limit, inactivity, keep-alive, close), peers that answer
// wrongly, and input that must not upset the server.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/write.hpp>

#include "HexBytes.hpp"
#include "hart/HartIp.hpp"
#include "hart/Link.hpp"
#include "hart/Servers.hpp"

namespace dd::hart::test::hartip {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;
using asio::ip::udp;

// Commands of the test device.
constexpr std::uint8_t kAnswered = 0;     // answered at once
constexpr std::uint8_t kIgnored = 1;      // never answered
constexpr std::uint8_t kDroppedOnce = 2;  // the reply to the first request is lost
// The data every answered request gets back by default; tests compare replies against it to tell
// the real reply from a decoy.
const Bytes kReplyData{0x00, 0x40, 0x12, 0x34};
// What decoys carry, to tell them from the reply that counts.
const Bytes kDecoyData{0x00, 0x00, 0xEE};

// How long a test waits for something that should happen at once: a bound on a hang, never
// a claim about timing.
constexpr auto kHangGuard = 5s;

const asio::ip::address kLoopback = asio::ip::make_address("127.0.0.1");

// The one device address every test request goes to. Replies are checked against it with
// sameDevice, and a decoy changes it to look like another device.
Address deviceAddress() {
  return Address::unique(0x11, 0x98, 0x00A1B2);
}

// Sets only type, address and command and leaves data at its default. Because the command picks
// the test device's behaviour, it should be one of kAnswered, kIgnored or kDroppedOnce.
Frame request(std::uint8_t command) {
  Frame frame;
  frame.type = FrameType::Request;
  frame.address = deviceAddress();
  frame.command = command;
  return frame;
}

// Copies address and command from the request so the client can match the reply to it. Decoys pass
// kDecoyData or change these fields afterwards, to build replies the client has to skip.
Frame replyTo(const Frame& request, Bytes data = kReplyData) {
  Frame frame;
  frame.type = FrameType::Reply;
  frame.address = request.address;
  frame.command = request.command;
  frame.data = std::move(data);
  return frame;
}

// Unwraps encodeFrame's result directly; the tests only encode frames they build themselves.
Bytes encoded(const Frame& frame) {
  return encodeFrame(frame).value();
}

// Builds and encodes one whole HART-IP message with the given header fields. Status defaults to
// success, so only error answers and refusals need to set it.
Bytes message(ip::MessageType type, ip::MessageId id, std::uint16_t sequence, Bytes body = {},
              std::uint8_t status = ip::status::kSuccess) {
  ip::Message out;
  out.header.type = type;
  out.header.id = id;
  out.header.status = status;
  out.header.sequence = sequence;
  out.body = std::move(body);
  return ip::encodeMessage(out).value();
}

// A session-initiate request whose body comes from encodeSessionInitiate with default options. The
// caller picks the sequence number so the answer can be matched to it.
Bytes initiateRequest(std::uint16_t sequence) {
  return message(ip::MessageType::Request, ip::MessageId::SessionInitiate, sequence,
                 ip::encodeSessionInitiate({}));
}

// Polls the condition every 5 ms until it holds, or returns false once kHangGuard has passed. The
// deadline is checked only after a failed check, so a condition that turns true at 4.99 s still
// yields true.
template <class Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The device behind the server; it runs on the server's thread.
class TestDevice {
 public:
  // The handler captures this, so the device must outlive the server. Commands of 3 or above fall
  // outside calls_ and get no answer and no count. The pre-increment yields the call's own number:
  // kDroppedOnce gets no reply on call 1 and its reply on call 2. primaryMaster_ is recorded
  // before the ignore check, so ignored requests update it too.
  FrameHandler handler() {
    return [this](const Frame& frame) -> std::optional<Frame> {
      if (frame.command >= calls_.size()) return std::nullopt;
      const int call = ++calls_[frame.command];
      primaryMaster_ = frame.address.primaryMaster();
      if (frame.command == kIgnored || (frame.command == kDroppedOnce && call == 1)) {
        return std::nullopt;
      }
      return replyTo(frame);
    };
  }
  // Read on the test thread while the handler writes on the server thread, which is why the
  // counters are atomic. The command must be below 3.
  int calls(std::uint8_t command) const { return calls_[command]; }
  bool lastFromPrimaryMaster() const { return primaryMaster_; }

 private:
  // One counter per test command, indexed by the command number.
  std::array<std::atomic<int>, 3> calls_{};
  std::atomic<bool> primaryMaster_{false};
};

// Collects what a tap sees; a server's tap runs on the server's thread.
class Capture {
 public:
  // The bytes are copied out of the span so the record outlives the call. The lock is needed
  // because a server's tap runs on its thread while the test reads the record on its own.
  Tap tap() {
    return [this](Direction direction, std::span<const std::uint8_t> bytes) {
      const std::lock_guard lock(mutex_);
      seen_.push_back({direction, Bytes(bytes.begin(), bytes.end())});
    };
  }

  // The headers of the messages that went `direction`.
  std::vector<ip::Header> headers(Direction direction) const {
    // Decodes each recorded chunk as a header. Every tap call is expected to carry exactly one
    // whole message, which this both relies on and checks.
    const std::lock_guard lock(mutex_);
    std::vector<ip::Header> out;
    for (const auto& [went, bytes] : seen_) {
      if (went != direction) continue;
      auto header = ip::decodeHeader(bytes);
      EXPECT_TRUE(header) << "the tap saw a part of a message";
      if (header) out.push_back(*header);
    }
    return out;
  }

  // Counts by message id only, whatever the message type, so requests and responses with the same
  // id both count in their own direction.
  int count(Direction direction, ip::MessageId id) const {
    int n = 0;
    for (const auto& header : headers(direction)) n += header.id == id ? 1 : 0;
    return n;
  }

 private:
  // mutable so the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<std::pair<Direction, Bytes>> seen_;
};

// Members are declared in an order that keeps io_ before server and thread_ after both, so the
// server is destroyed before the io_context it was opened on. The device and taps that the
// server's callbacks reference are destroyed last of all.
class HartIpFixture : public testing::Test {
 protected:
  void TearDown() override { stopServer(); }

  // Port 0 lets the system choose free ports, which are read back through tcpPort and udpPort. Any
  // tap in the options is replaced by serverTap. The ASSERT inside a void helper only returns from
  // the helper, so tests wrap the call in ASSERT_NO_FATAL_FAILURE. The thread starts after open,
  // so io_.run has the server's work to do.
  void startServer(HartIpServerOptions options = {}) {
    options.port = 0;
    options.tap = serverTap.tap();
    auto opened = HartIpServer::open(io_, std::move(options), device.handler());
    ASSERT_TRUE(opened) << opened.error().message;
    server = std::move(opened).value();
    thread_ = std::thread([this] { io_.run(); });
  }

  // Stops the server and waits for its thread, which ends when nothing is left to serve.
  void stopServer() {
    if (server) server->stop();
    if (thread_.joinable()) thread_.join();
  }

  // io_context::stopped turns true once run has returned for lack of work or after a stop, so this
  // reports that the server left nothing pending.
  bool serverThreadEnded() const { return io_.stopped(); }

  // The server must already be open.
  std::uint16_t port(IpTransport transport) const {
    return transport == IpTransport::Tcp ? server->tcpPort() : server->udpPort();
  }

  // A 300 ms reply timeout with 2 retries, so one transact sends at most 3 times and an unanswered
  // request costs about 900 ms. The other link options keep their defaults, including the
  // primary-master setting that tests check.
  LinkOptions quick(Capture* tap = nullptr) {
    LinkOptions options;
    options.replyTimeout = 300ms;
    options.retries = 2;
    if (tap) options.tap = tap->tap();
    return options;
  }

  // On failure it records a non-fatal failure and returns nullptr, so every caller follows with
  // ASSERT_TRUE on the link.
  std::unique_ptr<Link> connect(IpTransport transport, LinkOptions options) {
    auto link = openHartIpLink("127.0.0.1", port(transport), transport, std::move(options));
    EXPECT_TRUE(link) << link.error().message;
    return link ? std::move(link).value() : nullptr;
  }

  TestDevice device;
  Capture serverTap;
  Capture clientTap;

 private:
  asio::io_context io_;

 protected:
  std::unique_ptr<HartIpServer> server;

 private:
  std::thread thread_;
};

// Used in generated test names, which gtest restricts to letters, digits and underscores.
std::string transportName(IpTransport transport) {
  return transport == IpTransport::Tcp ? "Tcp" : "Udp";
}

// --- The client against the server, over either transport -------------------------------

class TransportTest : public HartIpFixture, public testing::WithParamInterface<IpTransport> {};

// The same suite runs once over TCP and once over UDP.
INSTANTIATE_TEST_SUITE_P(Both, TransportTest, testing::Values(IpTransport::Tcp, IpTransport::Udp),
                         [](const auto& p) { return transportName(p.param); });

TEST_P(TransportTest, RoundTripReturnsTheDevicesReplyInOneSession) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto link = connect(GetParam(), quick(&clientTap));
  ASSERT_TRUE(link);
  // describe names the transport in lower case together with the address and the server's actual
  // port.
  EXPECT_EQ(link->describe(), "hart-ip " +
                                  std::string(GetParam() == IpTransport::Tcp ? "tcp" : "udp") +
                                  " 127.0.0.1:" + std::to_string(port(GetParam())));

  // Two requests on one link, so the tap checks below can tell that the session was reused and not
  // opened twice.
  for (int i = 0; i < 2; ++i) {
    auto reply = link->transact(request(kAnswered));
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->type, FrameType::Reply);
    EXPECT_EQ(reply->command, kAnswered);
    EXPECT_TRUE(reply->address.sameDevice(deviceAddress()));
    EXPECT_EQ(reply->data, kReplyData);
  }
  // quick leaves primaryMaster at its default, which the device sees as a primary master.
  EXPECT_TRUE(device.lastFromPrimaryMaster());
  EXPECT_EQ(server->sessionCount(), 1u);

  // One session for both requests; every message whole in the taps, numbered upwards.
  const auto sent = clientTap.headers(Direction::Sent);
  // One initiate plus two PDUs; a second session would add another initiate here.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].id, ip::MessageId::SessionInitiate);
  EXPECT_EQ(sent[1].id, ip::MessageId::TokenPassingPdu);
  EXPECT_EQ(sent[2].id, ip::MessageId::TokenPassingPdu);
  EXPECT_LT(sent[0].sequence, sent[1].sequence);
  EXPECT_LT(sent[1].sequence, sent[2].sequence);
  const auto received = clientTap.headers(Direction::Received);
  ASSERT_EQ(received.size(), 3u);
  // The responses come back in the order of the requests, each carrying its request's sequence
  // number.
  for (std::size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(received[i].type, ip::MessageType::Response);
    EXPECT_EQ(received[i].sequence, sent[i].sequence);
  }
  // The server saw exactly two PDUs, so the client did not resend a request that was answered in
  // time.
  EXPECT_EQ(serverTap.count(Direction::Received, ip::MessageId::TokenPassingPdu), 2);
  EXPECT_EQ(serverTap.count(Direction::Sent, ip::MessageId::TokenPassingPdu), 2);
}

// kDroppedOnce leaves the first request unanswered; after the 300 ms timeout the resend is call 2,
// which gets the reply.
TEST_P(TransportTest, ResendsAfterALostReply) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto link = connect(GetParam(), quick(&clientTap));
  ASSERT_TRUE(link);

  auto reply = link->transact(request(kDroppedOnce));
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->data, kReplyData);
  EXPECT_EQ(device.calls(kDroppedOnce), 2);
  // After a timeout a TCP stream may still carry the late answer: the retry goes over a new
  // connection and session. UDP resends in the same session.
  EXPECT_EQ(clientTap.count(Direction::Sent, ip::MessageId::SessionInitiate),
            GetParam() == IpTransport::Tcp ? 2 : 1);
}

// With retries set to 1 the link sends twice, and the ignored command sees both, which is why two
// calls are expected. The error text carries the configured timeout of 300 ms.
TEST_P(TransportTest, TimesOutAfterEveryRetry) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto options = quick();
  options.retries = 1;
  auto link = connect(GetParam(), options);
  ASSERT_TRUE(link);

  auto reply = link->transact(request(kIgnored));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, Errc::kTimeout) << reply.error().message;
  EXPECT_NE(reply.error().message.find("no answer within 300 ms"), std::string::npos)
      << reply.error().message;
  EXPECT_EQ(device.calls(kIgnored), 2);

  // The link is still good for the next request.
  EXPECT_TRUE(link->transact(request(kAnswered)));
}

// primaryMaster is set false here so that the session opened after close can be checked for the
// role the options asked for.
TEST_P(TransportTest, KeepAliveHoldsTheSessionAndCloseEndsIt) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto options = quick(&clientTap);
  options.primaryMaster = false;
  auto link = connect(GetParam(), options);
  ASSERT_TRUE(link);

  auto alive = link->keepAlive();
  ASSERT_TRUE(alive) << alive.error().message;
  EXPECT_EQ(server->sessionCount(), 1u);
  EXPECT_EQ(clientTap.count(Direction::Received, ip::MessageId::KeepAlive), 1);

  link->close();
  EXPECT_EQ(clientTap.count(Direction::Received, ip::MessageId::SessionClose), 1);
  // The server drops the session on its own thread, so the count is polled rather than read once.
  EXPECT_TRUE(eventually([&] { return server->sessionCount() == 0; }));

  // A request after close opens a new session, as the secondary master it was told to be.
  EXPECT_TRUE(link->transact(request(kAnswered)));
  EXPECT_FALSE(device.lastFromPrimaryMaster());
  EXPECT_EQ(clientTap.count(Direction::Sent, ip::MessageId::SessionInitiate), 2);
  EXPECT_EQ(server->sessionCount(), 1u);
}

// The server's inactivity bounds are 50 to 150 ms. A one-minute request from the client is
// answered with kSetToNearest, and the session expires after at most 150 ms idle. Keep-alive is
// off so that the expiry happens.
TEST_P(TransportTest, StartsANewSessionAfterTheServerClosedAnIdleOne) {
  HartIpServerOptions options;
  options.minInactivity = 50ms;
  options.maxInactivity = 150ms;
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  auto client = quick(&clientTap);  // asks for a minute
  client.keepSessionAlive = false;
  auto link = connect(GetParam(), client);
  ASSERT_TRUE(link);

  ASSERT_TRUE(link->transact(request(kAnswered)));
  // The first message received is the answer to the initiate, which carries the timer status.
  const auto initiated = clientTap.headers(Direction::Received).front();
  EXPECT_EQ(initiated.id, ip::MessageId::SessionInitiate);
  EXPECT_EQ(initiated.status, ip::status::kSetToNearest);

  // Waits for the server to drop the idle session, so the next transact has to notice that and
  // start a second session by itself.
  ASSERT_TRUE(eventually([&] { return server->sessionCount() == 0; }));
  auto reply = link->transact(request(kAnswered));
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(clientTap.count(Direction::Sent, ip::MessageId::SessionInitiate), 2);
  EXPECT_EQ(server->sessionCount(), 1u);
}

// A host that waits longer than the session's timer between requests keeps its session: the
// link sends keep-alives while it is idle, and a session close when it is done.
TEST_P(TransportTest, AnIdleSessionIsKeptAliveAndClosedAtTheEnd) {
  HartIpServerOptions options;
  options.minInactivity = 50ms;
  options.maxInactivity = 300ms;
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  auto link = connect(GetParam(), quick(&clientTap));
  ASSERT_TRUE(link);

  ASSERT_TRUE(link->transact(request(kAnswered)));
  std::this_thread::sleep_for(1s);  // more than three timers
  auto reply = link->transact(request(kAnswered));
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(serverTap.count(Direction::Received, ip::MessageId::SessionInitiate), 1);
  EXPECT_GE(serverTap.count(Direction::Received, ip::MessageId::KeepAlive), 3);

  // The close count is read right after reset, so the link's destructor must already have sent
  // SessionClose and the server must have received it by then.
  link.reset();
  EXPECT_EQ(serverTap.count(Direction::Received, ip::MessageId::SessionClose), 1);
  EXPECT_TRUE(eventually([&] { return server->sessionCount() == 0; }));
}

// After stop the server's thread runs out of work, every session is gone, and the link's next
// request fails as an I/O error, not as a timeout.
TEST_P(TransportTest, StopEndsEverySessionAndTheServersWork) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto link = connect(GetParam(), quick());
  ASSERT_TRUE(link);
  ASSERT_TRUE(link->transact(request(kAnswered)));

  server->stop();
  EXPECT_TRUE(eventually([&] { return serverThreadEnded(); }));
  EXPECT_EQ(server->sessionCount(), 0u);
  auto reply = link->transact(request(kAnswered));
  ASSERT_FALSE(reply);
  // TCP: the connection ends and nothing accepts another; UDP: nothing listens any more.
  EXPECT_EQ(reply.error().code, Errc::kIo) << reply.error().message;
}

// A TCP acceptor takes a free ephemeral port and releases it when the scope ends, leaving a port
// with nothing listening. Opening the link still succeeds; the failure shows up on the first
// transact, and for both transports its message must mention refused.
TEST_P(TransportTest, NothingListeningIsAnErrorOfTheLink) {
  std::uint16_t closedPort = 0;
  {
    asio::io_context io;
    tcp::acceptor probe(io, tcp::endpoint(kLoopback, 0));
    closedPort = probe.local_endpoint().port();
  }
  auto link = openHartIpLink("127.0.0.1", closedPort, GetParam(), quick());
  ASSERT_TRUE(link);
  auto reply = (*link)->transact(request(kAnswered));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, Errc::kIo) << reply.error().message;
  EXPECT_NE(reply.error().message.find("refused"), std::string::npos) << reply.error().message;
}

// --- The session limit counts TCP and UDP together ----------------------------------------

struct TwoClients {
  IpTransport first;
  IpTransport second;
};

// Gives each pair its test name, such as TcpThenUdp.
std::string name(const TwoClients& clients) {
  return transportName(clients.first) + "Then" + transportName(clients.second);
}

// gtest finds PrintTo by argument-dependent lookup and uses it to show the parameter in failure
// output.
void PrintTo(const TwoClients& clients, std::ostream* out) {
  *out << name(clients);
}

class SessionLimitTest : public HartIpFixture, public testing::WithParamInterface<TwoClients> {};

INSTANTIATE_TEST_SUITE_P(Pairs, SessionLimitTest,
                         testing::Values(TwoClients{IpTransport::Tcp, IpTransport::Tcp},
                                         TwoClients{IpTransport::Tcp, IpTransport::Udp},
                                         TwoClients{IpTransport::Udp, IpTransport::Tcp},
                                         TwoClients{IpTransport::Udp, IpTransport::Udp}),
                         [](const auto& p) { return name(p.param); });

// With maxSessions at 1 and all four transport pairs, the limit is shown to be shared by TCP and
// UDP. Both links connect before either has a session; the first transact takes the only slot. The
// second is refused before its frame reaches the device, so the device counts one call. Once the
// first link closes, the second gets a session.
TEST_P(SessionLimitTest, RefusesOneSessionTooManyUntilOneCloses) {
  HartIpServerOptions options;
  options.maxSessions = 1;
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  auto first = connect(GetParam().first, quick());
  auto second = connect(GetParam().second, quick());
  ASSERT_TRUE(first && second);

  ASSERT_TRUE(first->transact(request(kAnswered)));
  auto refused = second->transact(request(kAnswered));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, Errc::kRefused);
  EXPECT_NE(refused.error().message.find("all sessions in use"), std::string::npos)
      << refused.error().message;
  EXPECT_EQ(device.calls(kAnswered), 1);
  EXPECT_EQ(server->sessionCount(), 1u);

  first->close();
  auto reply = second->transact(request(kAnswered));
  EXPECT_TRUE(reply) << reply.error().message;
}

// --- The client against peers that answer wrongly ------------------------------------------

struct PeerReply {
  Bytes bytes;
  // When set, the peer closes the connection right after writing the bytes.
  bool close = false;  // after writing the bytes
};

// One row per wrong peer: the status it gives the initiate, its answer to the PDU, and what the
// client is expected to make of it. says is a substring of the error message; connections counts
// the TCP connections the peer accepted.
struct PeerCase {
  const char* name;
  std::uint8_t initiateStatus;
  // The answer to a token-passing request.
  std::function<PeerReply(const ip::Message& pdu, const Frame& request)> answer;
  // The client's error, or none when it returns the reply with kReplyData.
  std::optional<Errc> failure;
  // A substring that must appear in the error message; rows without a failure leave it empty.
  const char* says;
  int connections;  // that the client makes: 1 + retries when it retries
};

// Answers with the PDU's sequence moved by sequenceShift. The sum is computed as int and cast back
// to 16 bits, so it wraps: a request numbered 5 with −1 gives 4, and a request numbered 0 with −1
// gives 65535.
Bytes pduResponse(const ip::Message& pdu, const Frame& frame, int sequenceShift = 0,
                  ip::MessageType type = ip::MessageType::Response,
                  std::uint8_t status = ip::status::kSuccess) {
  return message(type, ip::MessageId::TokenPassingPdu,
                 static_cast<std::uint16_t>(pdu.header.sequence + sequenceShift), encoded(frame),
                 status);
}

// Concatenates two messages so the peer writes them in one go, and the client has to split the
// stream and get past the first.
Bytes joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const PeerCase kPeerCases[] = {
    {"AnswersAtOnce", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // The plain correct answer, one connection, no error.
       return PeerReply{pduResponse(pdu, replyTo(rq))};
     },
     std::nullopt, "", 1},
    {"SetsTheTimerToTheNearest", ip::status::kSetToNearest,
     [](const ip::Message& pdu, const Frame& rq) {
       // The initiate reports kSetToNearest; the client must accept this as a started session.
       return PeerReply{pduResponse(pdu, replyTo(rq))};
     },
     std::nullopt, "", 1},
    {"AnswersAnEarlierRequestFirst", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // A decoy numbered one below the request comes first, as a late answer to an earlier
       // request would; the client must skip it and return the correctly numbered reply after it.
       return PeerReply{
           joined(pduResponse(pdu, replyTo(rq, kDecoyData), -1), pduResponse(pdu, replyTo(rq)))};
     },
     std::nullopt, "", 1},
    {"PublishesFirst", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // A burst frame sent as a Publish message with the request's own sequence number. The
       // client must not take it for the reply.
       Frame burst = replyTo(rq, kDecoyData);
       burst.type = FrameType::Burst;
       return PeerReply{joined(pduResponse(pdu, burst, 0, ip::MessageType::Publish),
                               pduResponse(pdu, replyTo(rq)))};
     },
     std::nullopt, "", 1},
    {"SendsAnotherDevicesReplyFirst", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // A reply with the right sequence but another device's polling address; the client must
       // skip it.
       Frame other = replyTo(rq, kDecoyData);
       other.address = Address::polling(5);
       return PeerReply{joined(pduResponse(pdu, other), pduResponse(pdu, replyTo(rq)))};
     },
     std::nullopt, "", 1},
    {"SendsAnotherCommandsReplyFirst", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // A reply with the right sequence and address but the next command number; the client must
       // skip it too.
       Frame other = replyTo(rq, kDecoyData);
       other.command = static_cast<std::uint8_t>(rq.command + 1);
       return PeerReply{joined(pduResponse(pdu, other), pduResponse(pdu, replyTo(rq)))};
     },
     std::nullopt, "", 1},
    {"EchoesTheRequestFirst", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // Sends the request frame itself back first. Its type is Request, so it cannot be the
       // reply.
       return PeerReply{joined(pduResponse(pdu, rq), pduResponse(pdu, replyTo(rq)))};
     },
     std::nullopt, "", 1},
    {"ClosesMidReply", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // Half a message followed by a close. Each attempt fails this way, so the client ends with
       // kClosed after 1 plus 2 retries, each on a new connection: 3 connections.
       Bytes whole = pduResponse(pdu, replyTo(rq));
       whole.resize(whole.size() / 2);
       return PeerReply{whole, true};
     },
     Errc::kClosed, "closed", 3},
    {"SendsABrokenFrame", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // Flips the lowest bit of the final byte, the one that the expected kBadCheckByte error
       // shows to be the frame's check byte; all three attempts fail the same way.
       Bytes bytes = pduResponse(pdu, replyTo(rq));
       bytes.back() ^= 0x01;
       return PeerReply{bytes};
     },
     Errc::kBadCheckByte, "check byte", 3},
    {"SendsAMalformedHeader", ip::status::kSuccess,
     [](const ip::Message&, const Frame&) {
       // A bare header that the client must reject with kBadMessage naming version 2, after the
       // same three connections.
       return PeerReply{{2, 1, 3, 0, 0, 0, 0, 8}};
     },
     Errc::kBadMessage, "version 2", 3},
    {"AnswersNak", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // A NAK ends the transaction at once: kRefused on a single connection, with no retry.
       return PeerReply{pduResponse(pdu, replyTo(rq), 0, ip::MessageType::Nak)};
     },
     Errc::kRefused, "NAK", 1},
    {"AnswersAnErrorMessage", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame&) {
       // An Error message with an empty body and the invalid-selection status; the client reports
       // the status in its text.
       return PeerReply{message(ip::MessageType::Error, ip::MessageId::TokenPassingPdu,
                                pdu.header.sequence, {}, ip::status::kInvalidSelection)};
     },
     Errc::kRefused, "error message: invalid selection", 1},
    {"AnswersAnErrorStatus", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // A Response that carries the frame but a device-specific error status, which the client
       // turns into kRefused.
       return PeerReply{pduResponse(pdu, replyTo(rq), 0, ip::MessageType::Response,
                                    ip::status::kDeviceSpecificError)};
     },
     Errc::kRefused, "device-specific command error", 1},
    {"AnswersARequestNotYetSent", ip::status::kSuccess,
     [](const ip::Message& pdu, const Frame& rq) {
       // The sequence is one ahead of the request; the client reports kSequence, not a timeout.
       return PeerReply{pduResponse(pdu, replyTo(rq), +1)};
     },
     Errc::kSequence, "while waiting for request", 1},
    {"RefusesTheSession", ip::status::kSessionAlreadyExists,
     [](const ip::Message& pdu, const Frame& rq) {
       // Only the initiate status differs here: the session is refused, so the client fails with
       // kRefused on one connection.
       return PeerReply{pduResponse(pdu, replyTo(rq))};
     },
     Errc::kRefused, "session already exists", 1},
};

// A HART-IP server in a few lines, on a background thread, that answers as a test case says:
// the answers the real server never gives.
class ScriptedPeer {
 public:
  // Binds to a free loopback port and starts accepting before the thread runs, so io_.run has work
  // and port_ is set before any caller reads it. script_ is a reference, so the row must outlive
  // the peer; the rows live in the static kPeerCases.
  explicit ScriptedPeer(const PeerCase& script) : script_(script) {
    acceptor_.open(tcp::v4());
    acceptor_.bind(tcp::endpoint(kLoopback, 0));
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  // stop makes run return even with operations pending; after the join, the pending handlers and
  // the Connections they hold are released along with io_.
  ~ScriptedPeer() {
    io_.stop();
    thread_.join();
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::uint16_t port() const { return port_; }
  int connections() const { return connections_; }

 private:
  // Held by shared_ptr in each pending read, so a connection lives exactly as long as its chain of
  // reads goes on.
  struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    ip::MessageReader reader;
    std::array<std::uint8_t, 1024> buffer{};
  };

  // Rearms itself after each connection. An error, such as the one stopping io_ can cause, ends
  // the accept loop.
  void accept() {
    acceptor_.async_accept([this](std::error_code ec, tcp::socket socket) {
      if (ec) return;
      ++connections_;
      read(std::make_shared<Connection>(std::move(socket)));
      accept();
    });
  }

  // Feeds what arrived into the reader and answers every whole message in it; a part of a message
  // waits for the next read. A message that fails to decode, or an answer that reports the
  // connection closed, ends the chain, and the connection is dropped with the last shared_ptr.
  void read(std::shared_ptr<Connection> connection) {
    connection->socket.async_read_some(
        asio::buffer(connection->buffer), [this, connection](std::error_code ec, std::size_t n) {
          if (ec) return;
          connection->reader.feed(std::span(connection->buffer).first(n));
          while (auto next = connection->reader.next()) {
            if (!*next || !answer(*connection, next->value())) return;
          }
          read(connection);
        });
  }

  // Answers one message; false when the connection is closed.
  bool answer(Connection& connection, const ip::Message& request) {
    PeerReply reply;
    if (request.header.id == ip::MessageId::TokenPassingPdu) {
      auto frame = decodeFrame(request.body);
      EXPECT_TRUE(frame) << "the client sent a broken frame";
      if (!frame) return false;
      reply = script_.answer(request, *frame);
    } else {
      const bool initiate = request.header.id == ip::MessageId::SessionInitiate;
      reply.bytes = message(ip::MessageType::Response, request.header.id, request.header.sequence,
                            request.body, initiate ? script_.initiateStatus : ip::status::kSuccess);
    }
    std::error_code ec;
    asio::write(connection.socket, asio::buffer(reply.bytes), ec);
    if (!reply.close) return !ec;
    connection.socket.close(ec);
    return false;
  }

  const PeerCase& script_;
  asio::io_context io_;
  tcp::acceptor acceptor_{io_};
  std::uint16_t port_ = 0;
  // Atomic because the accept handler runs on the peer's thread while the test reads the count on
  // its own.
  std::atomic<int> connections_{0};
  std::thread thread_;
};

void PrintTo(const PeerCase& row, std::ostream* out) {
  *out << row.name;
}

class PeerTest : public testing::TestWithParam<PeerCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, PeerTest, testing::ValuesIn(kPeerCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The same link options as quick: up to 3 attempts, which fixes the connection counts in the table
// for the rows that retry.
TEST_P(PeerTest, ClientSkipsWhatIsNoAnswerAndFailsOnWhatCannotBeOne) {
  const PeerCase& row = GetParam();
  ScriptedPeer peer(row);
  LinkOptions options;
  options.replyTimeout = 300ms;
  options.retries = 2;
  auto opened = openHartIpLink("127.0.0.1", peer.port(), IpTransport::Tcp, options);
  ASSERT_TRUE(opened);
  auto link = std::move(opened).value();

  auto reply = link->transact(request(kAnswered));
  if (row.failure) {
    ASSERT_FALSE(reply) << "answered " << reply->data.size() << " data bytes";
    EXPECT_EQ(reply.error().code, *row.failure) << reply.error().message;
    EXPECT_NE(reply.error().message.find(row.says), std::string::npos) << reply.error().message;
  } else {
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->data, kReplyData);
  }
  EXPECT_EQ(peer.connections(), row.connections);
  link.reset();  // its session close goes to the peer while it still runs
}

// --- The server against input no client of ours sends -------------------------------------

// A peer that sends whatever bytes a test gives it and reads what comes back, each wait
// bounded so that a server that fails to answer fails the test instead of hanging it.
template <class Socket>
class RawPeer {
 public:
  // The connect is synchronous and fixed for the peer's lifetime; for UDP it sets the default
  // destination, so plain send and receive work.
  explicit RawPeer(std::uint16_t port) { socket_.connect({kLoopback, port}); }

  // Over TCP the whole buffer is written; over UDP each call sends exactly one datagram, which
  // lets a test put several messages in separate datagrams.
  void send(const Bytes& bytes) {
    if constexpr (std::is_same_v<Socket, tcp::socket>) {
      asio::write(socket_, asio::buffer(bytes));
    } else {
      socket_.send(asio::buffer(bytes));
    }
  }

  // The next message, kClosed when the server closed the connection, kTimeout when nothing
  // came.
  Result<ip::Message> receive() {
    for (;;) {
      if (auto next = reader_.next()) return *next;
      std::error_code result = asio::error::would_block;
      std::size_t size = 0;
      socket_.async_receive(asio::buffer(buffer_), [&](std::error_code ec, std::size_t n) {
        result = ec;
        size = n;
      });
      // restart is needed because the previous run left the context stopped, and run_for would
      // otherwise return at once.
      io_.restart();
      io_.run_for(kHangGuard);
      if (!io_.stopped()) {
        socket_.cancel();
        io_.restart();
        io_.run();
      }
      if (result == asio::error::operation_aborted) return makeError(Errc::kTimeout, "silence");
      if (result) return makeError(Errc::kClosed, result.message());
      const auto bytes = std::span(buffer_).first(size);
      // Over UDP each datagram is decoded as one whole message, so the reader is not used.
      if constexpr (std::is_same_v<Socket, udp::socket>) {
        return ip::decodeMessage(bytes, ip::HeaderCheck::kFrameOnly);
      } else {
        reader_.feed(bytes);
      }
    }
  }

 private:
  asio::io_context io_;
  Socket socket_{io_};
  // Answers echo the message id asked for, known or not.
  ip::MessageReader reader_{ip::HeaderCheck::kFrameOnly};
  // Large enough for any UDP datagram, so a datagram is never cut short by the buffer.
  Bytes buffer_ = Bytes(65536);
};

using RawTcp = RawPeer<tcp::socket>;
using RawUdp = RawPeer<udp::socket>;

Bytes pduRequest(std::uint16_t sequence, Bytes body) {
  return message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, sequence,
                 std::move(body));
}

// Flips the lowest bit of the frame's last byte.
Bytes withBadCheckByte(Bytes frame) {
  frame.back() ^= 0x01;
  return frame;
}

// Keeps the first count bytes; a count beyond the size would pad with zeros instead of cutting.
Bytes firstBytes(Bytes bytes, std::size_t count) {
  bytes.resize(count);
  return bytes;
}

struct RawCase {
  const char* name;
  bool initiateFirst;  // start a session before sending `bytes`
  Bytes bytes;         // numbered 7 where the header is readable
  // The answer's type and status; none when the server is to close the connection.
  std::optional<std::pair<ip::MessageType, std::uint8_t>> answer;
};

// For every row with an answer, the test expects that answer to carry the message id read from the
// row's third byte and sequence number 7; only the last row expects the server to close the
// connection instead.
const RawCase kRawCases[] = {
    {"PduBeforeSession", false, pduRequest(7, encoded(request(kAnswered))),
     std::pair{ip::MessageType::Error, ip::status::kInvalidSelection}},
    {"KeepAliveBeforeSession", false,
     message(ip::MessageType::Request, ip::MessageId::KeepAlive, 7),
     std::pair{ip::MessageType::Error, ip::status::kInvalidSelection}},
    {"SecondInitiateOnAConnection", true, initiateRequest(7),
     std::pair{ip::MessageType::Response, ip::status::kSessionAlreadyExists}},
    {"InitiateWithoutItsTimer", false,
     message(ip::MessageType::Request, ip::MessageId::SessionInitiate, 7, {1}),
     std::pair{ip::MessageType::Response, ip::status::kTooFewDataBytes}},
    {"FrameCutShort", true, pduRequest(7, firstBytes(encoded(request(kAnswered)), 3)),
     std::pair{ip::MessageType::Response, ip::status::kTooFewDataBytes}},
    {"FrameWithABadCheckByte", true, pduRequest(7, withBadCheckByte(encoded(request(kAnswered)))),
     std::pair{ip::MessageType::Response, ip::status::kInvalidSelection}},
    {"ReplyFrameForARequest", true, pduRequest(7, encoded(replyTo(request(kAnswered)))),
     std::pair{ip::MessageType::Response, ip::status::kInvalidSelection}},
    {"InitiateWithAnInvalidMasterType", false,
     message(ip::MessageType::Request, ip::MessageId::SessionInitiate, 7, {2, 0, 0, 0xEA, 0x60}),
     std::pair{ip::MessageType::Response, ip::status::kInvalidSelection}},
    {"Version2Initiate",
     false,
     {2, 0, 0, 0, 0, 7, 0, 13, 1, 0, 0, 0xEA, 0x60},
     std::pair{ip::MessageType::Response, ip::status::kSecurityNotInitialized}},
    {"Version3Initiate",
     false,
     {3, 0, 0, 0, 0, 7, 0, 13, 1, 0, 0, 0xEA, 0x60},
     std::pair{ip::MessageType::Response, ip::status::kVersionNotSupported}},
    {"Version2PduInASession",
     true,
     {2, 0, 3, 0, 0, 7, 0, 8},
     std::pair{ip::MessageType::Error, ip::status::kVersionNotSupported}},
    {"UnknownMessageType",
     false,
     {1, 9, 3, 0, 0, 7, 0, 8},
     std::pair{ip::MessageType::Error, ip::status::kInvalidSelection}},
    {"UnknownMessageId",
     false,
     {1, 0, 9, 0, 0, 7, 0, 8},
     std::pair{ip::MessageType::Error, ip::status::kCommandNotImplemented}},
    {"ByteCountBelowTheHeader", true, {1, 0, 3, 0, 0, 7, 0, 4}, std::nullopt},
};

void PrintTo(const RawCase& row, std::ostream* out) {
  *out << row.name;
}

class RawTcpInputTest : public HartIpFixture, public testing::WithParamInterface<RawCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, RawTcpInputTest, testing::ValuesIn(kRawCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A normal link opens its session before the raw peer misbehaves, and at the end it must still be
// served without a new initiate, which shows that the bad input disturbed only its own connection.
TEST_P(RawTcpInputTest, ServerAnswersOrClosesThatConnectionAndServesTheOthers) {
  const RawCase& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto other = connect(IpTransport::Tcp, quick(&clientTap));
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->transact(request(kAnswered)));

  RawTcp raw(server->tcpPort());
  if (row.initiateFirst) {
    raw.send(initiateRequest(1));
    auto started = raw.receive();
    ASSERT_TRUE(started) << started.error().message;
    ASSERT_EQ(started->header.status, ip::status::kSuccess);
  }
  raw.send(row.bytes);
  auto answer = raw.receive();
  if (row.answer) {
    ASSERT_TRUE(answer) << answer.error().message;
    // The answer carries the server's own version, even to a request that named another.
    EXPECT_EQ(answer->header.version, ip::kVersion);
    EXPECT_EQ(answer->header.type, row.answer->first);
    EXPECT_EQ(answer->header.status, row.answer->second);
    EXPECT_EQ(answer->header.id, static_cast<ip::MessageId>(row.bytes[2]));
    EXPECT_EQ(answer->header.sequence, 7);
    // Only a successful answer may carry a body; refusals and errors come with an empty one.
    EXPECT_TRUE(answer->body.empty() || row.answer->second == ip::status::kSuccess);
    // The connection stays open for what comes next.
    raw.send(message(ip::MessageType::Request, ip::MessageId::KeepAlive, 8));
    auto next = raw.receive();
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(next->header.sequence, 8);
  } else {
    // This streaming only runs when the server answered although it should have closed.
    ASSERT_FALSE(answer) << "answered with status " << int{answer->header.status};
    EXPECT_EQ(answer.error().code, Errc::kClosed) << answer.error().message;
  }

  auto reply = other->transact(request(kAnswered));
  EXPECT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(clientTap.count(Direction::Sent, ip::MessageId::SessionInitiate), 1);
}

// The three datagrams that are not usable requests must go unanswered. The first answer to arrive
// must therefore be the refusal numbered 7, since an answer to any of them would arrive first and
// fail the sequence check. No session means the device is never called.
TEST_F(HartIpFixture, UdpLeavesWhatIsNoRequestUnansweredAndServesSessionsOnly) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  RawUdp raw(server->udpPort());
  raw.send({0xDE, 0xAD});                                                     // no message
  raw.send(message(ip::MessageType::Response, ip::MessageId::KeepAlive, 5));  // no request
  raw.send({1, 0, 3, 0, 0, 6, 0, 20});  // a byte count beyond the datagram
  raw.send(pduRequest(7, encoded(request(kAnswered))));

  // The first answer is the one to the request without a session: nothing before it got one.
  auto refused = raw.receive();
  ASSERT_TRUE(refused) << refused.error().message;
  EXPECT_EQ(refused->header.sequence, 7);
  EXPECT_EQ(refused->header.type, ip::MessageType::Error);
  EXPECT_EQ(device.calls(kAnswered), 0);

  raw.send(initiateRequest(8));
  auto started = raw.receive();
  ASSERT_TRUE(started) << started.error().message;
  EXPECT_EQ(started->header.sequence, 8);
  EXPECT_EQ(started->header.status, ip::status::kSuccess);

  raw.send(pduRequest(9, encoded(request(kAnswered))));
  auto answered = raw.receive();
  ASSERT_TRUE(answered) << answered.error().message;
  EXPECT_EQ(answered->header.sequence, 9);
  EXPECT_EQ(answered->header.type, ip::MessageType::Response);
  auto frame = decodeFrame(answered->body);
  ASSERT_TRUE(frame) << frame.error().message;
  EXPECT_EQ(frame->data, kReplyData);

  // A peer that initiates again (its answer was lost) gets its session anew, not a second one.
  raw.send(initiateRequest(10));
  auto again = raw.receive();
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(again->header.status, ip::status::kSuccess);
  EXPECT_EQ(server->sessionCount(), 1u);
}

// Over UDP the messages that need no session get the same answers as over TCP.
TEST_F(HartIpFixture, UdpAnswersWhatItDoesNotServeAsTcpDoes) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  for (const RawCase& row : kRawCases) {
    if (row.initiateFirst || !row.answer) continue;
    SCOPED_TRACE(row.name);
    RawUdp raw(server->udpPort());
    raw.send(row.bytes);
    auto answer = raw.receive();
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->header.version, ip::kVersion);
    EXPECT_EQ(answer->header.type, row.answer->first);
    EXPECT_EQ(answer->header.status, row.answer->second);
    EXPECT_EQ(answer->header.sequence, 7);
  }
  EXPECT_EQ(server->sessionCount(), 0u);
}

// The servers here are opened on a separate io_context that is never run, since only open's result
// matters. The taken case asks for the running server's TCP port with UDP off, so only the TCP
// listen can fail. Port 0 for a link is refused when the link is opened, unlike a closed port,
// which fails only at transact.
TEST_F(HartIpFixture, OpenRefusesWhatCannotWork) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  asio::io_context io;
  const auto openServer = [&](HartIpServerOptions options) {
    return HartIpServer::open(io, std::move(options), device.handler());
  };

  HartIpServerOptions noAddress;
  noAddress.address = "not-an-address";
  auto failed = openServer(noAddress);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, Errc::kBadAddress);

  HartIpServerOptions nothing;
  nothing.tcp = nothing.udp = false;
  failed = openServer(nothing);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, Errc::kBadAddress);

  HartIpServerOptions taken;
  taken.port = server->tcpPort();
  taken.udp = false;
  failed = openServer(taken);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, Errc::kIo);
  EXPECT_NE(failed.error().message.find("cannot listen"), std::string::npos)
      << failed.error().message;

  auto link = openHartIpLink("127.0.0.1", 0, IpTransport::Tcp);
  ASSERT_FALSE(link);
  EXPECT_EQ(link.error().code, Errc::kBadAddress);
}

}  // namespace
}  // namespace dd::hart::test::hartip
