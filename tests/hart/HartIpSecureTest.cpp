// Secure HART-IP sessions on loopback: our client against our server with right and wrong
// keys, each side without the other's version, handshakes that never finish; our client's
// TLS against OpenSSL's own server; and key files.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "HexBytes.hpp"
#include "OpensslTool.hpp"
#include "hart/AuditLog.hpp"
#include "hart/HartIp.hpp"
#include "hart/Link.hpp"
#include "hart/PreSharedKey.hpp"
#include "hart/Servers.hpp"

namespace dd::hart::test::secure {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;

const std::string kIdentity = "pelora-host-01";
const std::string kKeyHex = "8d3f0c9a41e27b5566aa0e1f9c2d7b30";
const std::string kOtherKeyHex = "00112233445566778899aabbccddeeff";
constexpr std::uint8_t kCommand = 3;
const Bytes kReplyData{0x00, 0x40, 0x12, 0x34};

PreSharedKey key(const std::string& identity, const std::string& hex) {
  return PreSharedKey(identity, parseKeyHex(hex).value());
}

Frame request() {
  Frame frame;
  frame.type = FrameType::Request;
  frame.address = Address::unique(0x11, 0x98, 0x00A1B2);
  frame.command = kCommand;
  return frame;
}

Frame replyTo(const Frame& asked) {
  Frame frame;
  frame.type = FrameType::Reply;
  frame.address = asked.address;
  frame.command = asked.command;
  frame.data = kReplyData;
  return frame;
}

Bytes message(ip::MessageType type, ip::MessageId id, std::uint16_t sequence, Bytes body,
              std::uint8_t version) {
  ip::Message out;
  out.header.version = version;
  out.header.type = type;
  out.header.id = id;
  out.header.sequence = sequence;
  out.body = std::move(body);
  return ip::encodeMessage(out).value();
}

// The versions of the messages a tap saw.
class VersionTap {
 public:
  Tap tap() {
    return [this](Direction direction, std::span<const std::uint8_t> bytes) {
      const std::lock_guard lock(mutex_);
      versions_.push_back(bytes.empty() ? 0 : bytes[0]);
      if (direction == Direction::Received && bytes.size() > 2) requestIds_.push_back(bytes[2]);
    };
  }
  /// The message ids of the messages received, in order.
  std::vector<std::uint8_t> requestIds() const {
    const std::lock_guard lock(mutex_);
    return requestIds_;
  }
  std::vector<std::uint8_t> versions() const {
    const std::lock_guard lock(mutex_);
    return versions_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> versions_;
  std::vector<std::uint8_t> requestIds_;
};

class SecureFixture : public testing::Test {
 protected:
  void TearDown() override {
    if (server) server->stop();
    if (thread_.joinable()) thread_.join();
    // The server hands its stop to the io_context, which must outlive it.
    server.reset();
  }

  void startServer(HartIpServerOptions options, FrameHandler handler = {}) {
    options.port = 0;
    options.tcp = transport == IpTransport::Tcp;
    options.udp = transport == IpTransport::Udp;
    options.tap = serverTap.tap();
    if (!handler) handler = [](const Frame& asked) { return std::optional<Frame>(replyTo(asked)); };
    auto opened = HartIpServer::open(io_, std::move(options), std::move(handler));
    ASSERT_TRUE(opened) << opened.error().message;
    server = std::move(opened).value();
    thread_ = std::thread([this] { io_.run(); });
  }

  static HartIpServerOptions withKeys(bool requireSecure = false) {
    HartIpServerOptions options;
    options.keys.push_back(key("maintenance-pc", kOtherKeyHex));
    options.keys.push_back(key(kIdentity, kKeyHex));
    options.requireSecure = requireSecure;
    return options;
  }

  LinkOptions clientOptions(std::optional<SecureSessionOptions> secure) {
    LinkOptions options;
    // Shorter than the server's time for a connection to start its session (1 s), so that a
    // server that leaves the initiate unanswered is a timeout, not a closed connection.
    options.replyTimeout = 600ms;
    options.retries = 0;
    options.keepSessionAlive = false;
    options.secure = std::move(secure);
    options.notice = [this](const std::string& line) { notices.push_back(line); };
    return options;
  }

  std::unique_ptr<Link> connect(LinkOptions options, std::uint16_t port = 0) {
    if (port == 0) port = transport == IpTransport::Tcp ? server->tcpPort() : server->udpPort();
    auto link = openHartIpLink("127.0.0.1", port, transport, std::move(options));
    EXPECT_TRUE(link) << link.error().message;
    return link ? std::move(link).value() : nullptr;
  }

  // The audit log as a client with the right key reads it.
  ip::AuditLog auditLog(PskEncoding encoding = PskEncoding::kKeyBytes) {
    auto reader = connect(clientOptions(
        SecureSessionOptions{.key = key(kIdentity, kKeyHex), .encoding = encoding}));
    if (!reader) return {};
    auto log = reader->readAuditLog();
    EXPECT_TRUE(log) << log.error().message;
    return log ? *log : ip::AuditLog{};
  }

  IpTransport transport = IpTransport::Tcp;
  std::unique_ptr<HartIpServer> server;
  VersionTap serverTap;
  std::vector<std::string> notices;

 private:
  asio::io_context io_;
  std::thread thread_;
};

// --- Our client against our server --------------------------------------------------------

struct SessionCase {
  const char* name;
  bool serverHasKeys;
  bool requireSecure;
  bool clientSecure;
  const char* identity;
  const char* keyHex;
  bool fallback;
  PskEncoding serverEncoding;
  PskEncoding clientEncoding;
  // Empty when the request is answered; else what the error says.
  const char* error;
  Errc code;
  // The version the answered session spoke.
  std::uint8_t version;
  // The status of the session's audit record (kNoAudit: the server keeps none to read).
  std::uint16_t audit;
};

constexpr std::uint16_t kNoAudit = 0xFFFF;
constexpr std::uint16_t kInsecure = ip::session_status::kInsecure;
constexpr std::uint16_t kAborted = ip::session_status::kAborted;
constexpr std::uint16_t kUnanswered = ip::session_status::kBadInitiate | kInsecure;

std::ostream& operator<<(std::ostream& out, const SessionCase& c) {
  return out << c.name;
}

constexpr auto kBytes = PskEncoding::kKeyBytes;
constexpr auto kText = PskEncoding::kHexText;

const SessionCase kSessionCases[] = {
    {"Secure", true, false, true, "pelora-host-01", "8d3f0c9a41e27b5566aa0e1f9c2d7b30", false,
     kBytes, kBytes, "", Errc::kIo, 2, 0},
    {"SecureWhereRequired", true, true, true, "pelora-host-01", "8d3f0c9a41e27b5566aa0e1f9c2d7b30",
     false, kBytes, kBytes, "", Errc::kIo, 2, 0},
    {"HexTextOnBothSides", true, false, true, "pelora-host-01", "8d3f0c9a41e27b5566aa0e1f9c2d7b30",
     false, kText, kText, "", Errc::kIo, 2, 0},
    {"Version1BesideSecure", true, false, false, "", "", false, kBytes, kBytes, "", Errc::kIo, 1, kInsecure},
    {"WrongKey", true, false, true, "pelora-host-01", "00112233445566778899aabbccddeeff", false,
     kBytes, kBytes, "keys differ", Errc::kRefused, 0, kAborted},
    {"HexTextAgainstBytes", true, false, true, "pelora-host-01", "8d3f0c9a41e27b5566aa0e1f9c2d7b30",
     false, kBytes, kText, "keys differ", Errc::kRefused, 0, kAborted},
    {"UnknownIdentity", true, false, true, "someone-else", "8d3f0c9a41e27b5566aa0e1f9c2d7b30",
     false, kBytes, kBytes, "knows no identity \"someone-else\"", Errc::kRefused, 0, kAborted},
    {"Version1ToSecureOnly", true, true, false, "", "", false, kBytes, kBytes,
     "may require a secure session", Errc::kTimeout, 0, kUnanswered},
    {"SecureToVersion1Only", false, false, true, "pelora-host-01",
     "8d3f0c9a41e27b5566aa0e1f9c2d7b30", false, kBytes, kBytes,
     "serves HART-IP version 1 only (security not initialized)", Errc::kRefused, 0, kNoAudit},
    {"SecureFallsBackToVersion1", false, false, true, "pelora-host-01",
     "8d3f0c9a41e27b5566aa0e1f9c2d7b30", true, kBytes, kBytes, "", Errc::kIo, 1, kNoAudit},
};

class SessionTest : public SecureFixture,
                    public testing::WithParamInterface<std::tuple<SessionCase, IpTransport>> {};

INSTANTIATE_TEST_SUITE_P(Cases, SessionTest,
                         testing::Combine(testing::ValuesIn(kSessionCases),
                                          testing::Values(IpTransport::Tcp, IpTransport::Udp)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) == IpTransport::Tcp ? "OverTcp"
                                                                            : "OverUdp");
                         });

TEST_P(SessionTest, AnswersOrSaysWhy) {
  const SessionCase& c = std::get<0>(GetParam());
  transport = std::get<1>(GetParam());
  HartIpServerOptions options = c.serverHasKeys ? withKeys(c.requireSecure) : HartIpServerOptions{};
  options.keyEncoding = c.serverEncoding;
  ASSERT_NO_FATAL_FAILURE(startServer(std::move(options)));
  std::optional<SecureSessionOptions> secure;
  if (c.clientSecure) {
    secure = SecureSessionOptions{.key = key(c.identity, c.keyHex),
                                  .encoding = c.clientEncoding,
                                  .fallbackToVersion1 = c.fallback};
  }
  auto link = connect(clientOptions(secure));
  ASSERT_TRUE(link);

  auto reply = link->transact(request());
  if (std::string(c.error).empty()) {
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->data, kReplyData);
    // A second request goes in the same session.
    EXPECT_TRUE(link->transact(request()));
    EXPECT_EQ(server->sessionCount(), 1u);
    EXPECT_EQ(link->secure(), c.version == ip::kSecureVersion);
    const auto versions = serverTap.versions();
    ASSERT_FALSE(versions.empty());
    // A fallback follows the version 2 initiate and its answer in version 1.
    const std::size_t first = c.fallback ? 2 : 0;
    ASSERT_GT(versions.size(), first);
    if (c.fallback) {
      EXPECT_EQ(versions.front(), ip::kSecureVersion);
    }
    for (std::size_t i = first; i < versions.size(); ++i) EXPECT_EQ(versions[i], c.version) << i;
    // A fallback is told, once; nothing else is.
    EXPECT_EQ(notices.size(), c.fallback ? 1u : 0u);
    if (c.fallback) {
      EXPECT_NE(notices.front().find("insecure version 1 session"), std::string::npos);
    }
  } else {
    ASSERT_FALSE(reply);
    // DTLS drops a record that a wrong key sealed instead of answering it: the client's
    // handshake runs out of time, and the server's session ends with its handshake timer.
    const bool dropped =
        transport == IpTransport::Udp && std::string(c.error).find("keys differ") != std::string::npos;
    EXPECT_EQ(reply.error().code, dropped ? Errc::kTimeout : c.code) << reply.error().message;
    EXPECT_NE(reply.error().message.find(c.error), std::string::npos) << reply.error().message;
    // No error names the key.
    if (c.clientSecure) {
      EXPECT_EQ(reply.error().message.find(c.keyHex), std::string::npos);
    }
    EXPECT_TRUE(notices.empty());
  }
  link.reset();

  // The server's audit log: the reader's own session, open, and before it this one, ended.
  if (c.audit == kNoAudit) return;
  for (int i = 0; i < 300 && server->sessionCount() != 0; ++i) std::this_thread::sleep_for(10ms);
  const auto log = auditLog(c.serverEncoding);
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[0].disconnectTime, 0u);
  const ip::AuditRecord& record = log.records[1];
  const bool timedOut = transport == IpTransport::Udp && c.audit == kAborted &&
                        std::string(c.error).find("keys differ") != std::string::npos;
  EXPECT_EQ(record.sessionStatus, timedOut ? ip::session_status::kTimedOut : c.audit)
      << ip::sessionStatusText(record.sessionStatus);
  EXPECT_EQ(record.clientAddress(), "127.0.0.1");
  EXPECT_NE(record.disconnectTime, 0u);
  EXPECT_GE(record.disconnectTime, record.connectTime);
  EXPECT_EQ(record.serverPort,
            transport == IpTransport::Tcp ? server->tcpPort() : server->udpPort());
  EXPECT_NE(record.clientPort, 0u);
  EXPECT_GE(record.requestCount, 1u);
  EXPECT_EQ(log.serverStatus & ip::server_status::kSecureOnly,
            c.requireSecure ? ip::server_status::kSecureOnly : 0);
}

// --- Direct PDU ----------------------------------------------------------------------------

struct DirectCase {
  const char* name;
  IpTransport transport;
  // The server knows its device's address, and so offers Direct PDU.
  bool offered;
};

class DirectPduTest : public SecureFixture, public testing::WithParamInterface<DirectCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, DirectPduTest,
                         testing::Values(DirectCase{"OverTcp", IpTransport::Tcp, true},
                                         DirectCase{"OverUdp", IpTransport::Udp, true},
                                         DirectCase{"NotOffered", IpTransport::Tcp, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Ten reads go in two Direct PDUs where the server offers them, each answered as its own
// request would have been, in order; where it does not, one by one after its refusal.
TEST_P(DirectPduTest, SeveralReadsGoInOneMessage) {
  transport = GetParam().transport;
  HartIpServerOptions options = withKeys();
  if (GetParam().offered) options.deviceAddress = [] { return request().address; };
  std::mutex mutex;
  std::vector<std::uint8_t> handled;
  ASSERT_NO_FATAL_FAILURE(startServer(std::move(options), [&](const Frame& asked) {
    const std::lock_guard lock(mutex);
    handled.push_back(asked.command);
    Frame reply = replyTo(asked);
    // The reply tells which request it answers: its command and its data's first byte.
    reply.data = {0x00, 0x40, asked.command, asked.data.empty() ? std::uint8_t{0} : asked.data[0]};
    return std::optional<Frame>(reply);
  }));
  auto link = connect(clientOptions(SecureSessionOptions{.key = key(kIdentity, kKeyHex)}));
  ASSERT_TRUE(link);
  EXPECT_GT(link->commandsPerMessage(), 1u);

  std::vector<Frame> requests;
  for (std::uint8_t i = 0; i < 10; ++i) {
    Frame asked = request();
    asked.command = static_cast<std::uint8_t>(i % 2 == 0 ? 144 : 3);
    asked.data = {i};
    requests.push_back(asked);
  }
  const auto replies = link->transactAll(requests);
  ASSERT_EQ(replies.size(), requests.size());
  for (std::size_t i = 0; i < replies.size(); ++i) {
    ASSERT_TRUE(replies[i]) << i << ": " << replies[i].error().message;
    EXPECT_EQ(replies[i]->command, requests[i].command) << i;
    EXPECT_EQ(replies[i]->data, (Bytes{0x00, 0x40, requests[i].command, requests[i].data[0]})) << i;
  }
  {
    const std::lock_guard lock(mutex);
    EXPECT_EQ(handled.size(), 10u);
  }
  const auto ids = serverTap.requestIds();
  const auto direct = std::count(ids.begin(), ids.end(), std::uint8_t{4});
  const auto tokenPassing = std::count(ids.begin(), ids.end(), std::uint8_t{3});
  if (GetParam().offered) {
    EXPECT_EQ(direct, 2);
    EXPECT_EQ(tokenPassing, 0);
  } else {
    // Refused once, then never asked again.
    EXPECT_EQ(direct, 1);
    EXPECT_EQ(tokenPassing, 10);
    EXPECT_EQ(link->commandsPerMessage(), 1u);
  }
}

// The audit log is version 2's: a version 1 session is told the message is not implemented.
TEST_F(SecureFixture, AuditLogIsReadInSecureSessionsOnly) {
  ASSERT_NO_FATAL_FAILURE(startServer(withKeys()));
  auto plain = connect(clientOptions(std::nullopt));
  ASSERT_TRUE(plain);
  ASSERT_TRUE(plain->transact(request()));
  const auto refused = plain->readAuditLog();
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("only a secure HART-IP session"), std::string::npos)
      << refused.error().message;
  plain.reset();
  const auto log = auditLog();
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[1].sessionStatus, kInsecure);
  // The initiate, command 3 and the close.
  EXPECT_EQ(log.records[1].requestCount, 3u);
  EXPECT_EQ(log.records[1].responseCount, 3u);
  EXPECT_EQ(log.serverStatus, ip::server_status::kSecureSessions);
  EXPECT_NE(log.powerUpTime, 0u);
}

// A peer that initiates a secure session and never begins its handshake loses it as a
// peer that never initiates does: within the shortest inactivity timer.
TEST_F(SecureFixture, HandshakeNeverFinishedEndsTheSession) {
  HartIpServerOptions options = withKeys();
  options.minInactivity = 300ms;
  ASSERT_NO_FATAL_FAILURE(startServer(std::move(options)));

  asio::io_context io;
  tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), server->tcpPort()});
  const auto initiate = message(ip::MessageType::Request, ip::MessageId::SessionInitiate, 1,
                                ip::encodeSessionInitiate({}), ip::kSecureVersion);
  asio::write(socket, asio::buffer(initiate));
  std::array<std::uint8_t, ip::kHeaderSize + 5> answer{};
  asio::read(socket, asio::buffer(answer));
  EXPECT_EQ(answer[0], ip::kSecureVersion);
  EXPECT_EQ(answer[3], ip::status::kSuccess);
  EXPECT_EQ(server->sessionCount(), 1u);

  // The server closes the connection: the read ends with an error, not with data.
  std::error_code ec;
  std::array<std::uint8_t, 16> rest{};
  const auto started = std::chrono::steady_clock::now();
  const auto size = socket.read_some(asio::buffer(rest), ec);
  EXPECT_TRUE(ec) << size << " bytes came";
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  for (int i = 0; i < 100 && server->sessionCount() != 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server->sessionCount(), 0u);
}

// Over UDP the same: a sender that initiates and never shakes hands (a forged address
// cannot, as the cookie goes to the real one) holds its session for the handshake's time
// only, and the audit log says it timed out.
TEST_F(SecureFixture, UdpHandshakeNeverFinishedEndsTheSession) {
  transport = IpTransport::Udp;
  HartIpServerOptions options = withKeys();
  options.minInactivity = 300ms;
  ASSERT_NO_FATAL_FAILURE(startServer(std::move(options)));

  asio::io_context io;
  asio::ip::udp::socket socket(io, asio::ip::udp::v4());
  socket.connect({asio::ip::make_address("127.0.0.1"), server->udpPort()});
  socket.send(asio::buffer(message(ip::MessageType::Request, ip::MessageId::SessionInitiate, 1,
                                   ip::encodeSessionInitiate({}), ip::kSecureVersion)));
  std::array<std::uint8_t, 64> answer{};
  ASSERT_EQ(socket.receive(asio::buffer(answer)), ip::kHeaderSize + 5);
  EXPECT_EQ(answer[0], ip::kSecureVersion);
  EXPECT_EQ(answer[3], ip::status::kSuccess);
  EXPECT_EQ(server->sessionCount(), 1u);
  // Version 1 messages in the clear are no part of a secure session: no answer, no effect.
  socket.send(asio::buffer(message(ip::MessageType::Request, ip::MessageId::KeepAlive, 2, {},
                                   ip::kVersion)));

  for (int i = 0; i < 300 && server->sessionCount() != 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server->sessionCount(), 0u);
  const auto log = auditLog();
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[1].sessionStatus, ip::session_status::kTimedOut);
  EXPECT_EQ(log.records[1].responseCount, 1u);
}

// A server that started again knows no DTLS session and drops its records: the request's
// next try starts a new session, and the link goes on.
TEST(SecureRestart, UdpSessionBeginsAgainWithAServerThatStartedAgain) {
  // The io_context runs until the end; the servers and the link go before it.
  struct Running {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::thread thread{[this] { io.run(); }};
    ~Running() {
      work.reset();
      thread.join();
    }
  } running;
  // The server stops on the io_context's thread: its port is free soon after, not at once.
  const auto open = [&](std::uint16_t port) {
    for (int i = 0;; ++i) {
      HartIpServerOptions options;
      options.port = port;
      options.tcp = false;
      options.keys.push_back(key(kIdentity, kKeyHex));
      auto opened = HartIpServer::open(running.io, std::move(options), [](const Frame& asked) {
        return std::optional<Frame>(replyTo(asked));
      });
      if (opened || i == 100) return std::move(opened).value();
      std::this_thread::sleep_for(10ms);
    }
  };
  auto server = open(0);
  const std::uint16_t port = server->udpPort();
  LinkOptions options;
  options.replyTimeout = 300ms;
  options.retries = 1;
  options.keepSessionAlive = false;
  options.secure = SecureSessionOptions{.key = key(kIdentity, kKeyHex)};
  auto link = openHartIpLink("127.0.0.1", port, IpTransport::Udp, options).value();
  ASSERT_TRUE(link->transact(request()));

  server.reset();
  server = open(port);
  const auto reply = link->transact(request());
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->data, kReplyData);
  EXPECT_EQ(server->sessionCount(), 1u);
}

// A server that answers the initiate and then stays silent costs the client its timeout.
TEST_F(SecureFixture, SilentHandshakeIsATimeout) {
  asio::io_context io;
  tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  std::thread peer([&] {
    tcp::socket socket(io);
    acceptor.accept(socket);
    std::array<std::uint8_t, ip::kHeaderSize + 5> initiate{};
    asio::read(socket, asio::buffer(initiate));
    const auto answer = message(ip::MessageType::Response, ip::MessageId::SessionInitiate,
                                static_cast<std::uint16_t>(initiate[4] << 8 | initiate[5]),
                                ip::encodeSessionInitiate({}), ip::kSecureVersion);
    asio::write(socket, asio::buffer(answer));
    // Reads the client's hello and answers nothing, until the client gives up.
    std::error_code ec;
    std::array<std::uint8_t, 1024> hello{};
    while (!ec) socket.read_some(asio::buffer(hello), ec);
  });
  auto options = clientOptions(SecureSessionOptions{.key = key(kIdentity, kKeyHex)});
  options.replyTimeout = 300ms;
  auto link = connect(std::move(options), acceptor.local_endpoint().port());
  ASSERT_TRUE(link);
  auto reply = link->transact(request());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, Errc::kTimeout);
  EXPECT_NE(reply.error().message.find("the TLS handshake did not finish within 300 ms"),
            std::string::npos)
      << reply.error().message;
  link.reset();
  peer.join();
}

// --- Our client's TLS against OpenSSL's server ----------------------------------------------

// `openssl s_server` with a pre-shared key: what it receives goes to a file, what the test
// writes to its input goes to the client. It serves one connection.
std::unique_ptr<OpensslTool> opensslServer(std::uint16_t port, const std::string& keyHex) {
  return std::make_unique<OpensslTool>(std::vector<std::string>{
      "s_server", "-psk", keyHex, "-psk_identity", kIdentity, "-nocert", "-tls1_2", "-cipher",
      "PSK-AES128-GCM-SHA256", "-accept", "127.0.0.1:" + std::to_string(port), "-naccept", "1",
      "-brief"});
}

bool haveOpenssl() {
  return OpensslTool::installed();
}

std::uint16_t freePort() {
  asio::io_context io;
  tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

bool contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// The client begins TLS at once (the tool knows no HART-IP initiate), then sends its
// initiate and a request inside TLS; the tool hands back the answers the test gave it.
TEST(OpensslPeer, ClientTlsTalksToOpensslServer) {
  if (!haveOpenssl()) GTEST_SKIP() << "openssl is not installed";
  const auto port = freePort();
  const auto server = opensslServer(port, kKeyHex);
  OpensslTool& tool = *server;
  ASSERT_TRUE(tool.running());
  const Bytes pdu = encodeFrame(replyTo(request())).value();
  Bytes answers = message(ip::MessageType::Response, ip::MessageId::SessionInitiate, 1,
                          ip::encodeSessionInitiate({}), ip::kSecureVersion);
  const Bytes pduAnswer = message(ip::MessageType::Response, ip::MessageId::TokenPassingPdu, 2, pdu,
                                  ip::kSecureVersion);
  answers.insert(answers.end(), pduAnswer.begin(), pduAnswer.end());
  EXPECT_TRUE(tool.send(answers));

  LinkOptions options;
  options.replyTimeout = 2000ms;
  options.retries = 0;
  options.keepSessionAlive = false;
  options.secure = SecureSessionOptions{.key = key(kIdentity, kKeyHex), .handshakeFirst = true};
  auto link = openHartIpLink("127.0.0.1", port, IpTransport::Tcp, options).value();
  // The tool may not listen yet: a refused connection costs nothing and is tried again.
  Result<Frame> reply = makeError(Errc::kIo, "not tried");
  for (int i = 0; i < 100; ++i) {
    reply = link->transact(request());
    if (reply || reply.error().message.find("cannot connect") == std::string::npos) break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->data, kReplyData);
  // What the tool received, decrypted: the client's initiate and request, in version 2.
  link.reset();
  const auto seen = tool.received();
  ASSERT_GE(seen.size(), 2 * ip::kHeaderSize);
  EXPECT_EQ(seen[0], ip::kSecureVersion);
  EXPECT_EQ(seen[2], static_cast<std::uint8_t>(ip::MessageId::SessionInitiate));
  EXPECT_TRUE(contains(seen, Bytes{ip::kSecureVersion, 0, 3, 0, 0, 2}));
  link.reset();
}

TEST(OpensslPeer, OpensslServerRefusesAWrongKey) {
  if (!haveOpenssl()) GTEST_SKIP() << "openssl is not installed";
  const auto port = freePort();
  const auto server = opensslServer(port, kOtherKeyHex);
  OpensslTool& tool = *server;
  ASSERT_TRUE(tool.running());
  LinkOptions options;
  options.replyTimeout = 2000ms;
  options.retries = 0;
  options.keepSessionAlive = false;
  options.secure = SecureSessionOptions{.key = key(kIdentity, kKeyHex), .handshakeFirst = true};
  auto link = openHartIpLink("127.0.0.1", port, IpTransport::Tcp, options).value();
  Result<Frame> reply = makeError(Errc::kIo, "not tried");
  for (int i = 0; i < 100; ++i) {
    reply = link->transact(request());
    if (reply || reply.error().message.find("cannot connect") == std::string::npos) break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, Errc::kRefused) << reply.error().message;
  EXPECT_NE(reply.error().message.find("keys differ"), std::string::npos) << reply.error().message;
  EXPECT_TRUE(tool.received().empty());
  link.reset();
}

// --- Keys and key files ------------------------------------------------------------------

class KeyFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("hartip-keys-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text, mode_t mode) {
    const auto path = (dir_ / name).string();
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

 private:
  std::filesystem::path dir_;
};

TEST_F(KeyFileTest, LooseModesAreRefusedAndSaySo) {
  for (const mode_t mode : {0644u, 0640u, 0604u, 0660u, 0606u}) {
    const auto client = write("client.key", kKeyHex + "\n", mode);
    const auto server = write("server.keys", kIdentity + " " + kKeyHex + "\n", mode);
    auto read = readClientKeyFile(client, kIdentity);
    ASSERT_FALSE(read) << std::oct << mode;
    EXPECT_NE(read.error().message.find("chmod 600"), std::string::npos) << read.error().message;
    EXPECT_EQ(read.error().message.find(kKeyHex), std::string::npos);
    auto slots = readServerKeyFile(server);
    ASSERT_FALSE(slots) << std::oct << mode;
    EXPECT_NE(slots.error().message.find("chmod 600"), std::string::npos);
  }
  for (const mode_t mode : {0600u, 0400u}) {
    const auto client = write("client.key", "# the host's key\n" + kKeyHex + "\n", mode);
    auto read = readClientKeyFile(client, kIdentity);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->secret(PskEncoding::kKeyBytes), parseKeyHex(kKeyHex).value());
    ::chmod(client.c_str(), 0600);
  }
}

TEST_F(KeyFileTest, ServerSlotsAreReadInOrderAndBadLinesNamedByNumberOnly) {
  const auto good = write("good.keys",
                          "# identity key\n\n" + kIdentity + "  " + kKeyHex + "\nmaintenance-pc\t" +
                              kOtherKeyHex + "\n",
                          0600);
  auto slots = readServerKeyFile(good);
  ASSERT_TRUE(slots) << slots.error().message;
  ASSERT_EQ(slots->size(), 2u);
  EXPECT_EQ((*slots)[0].identity(), kIdentity);
  EXPECT_EQ((*slots)[1].identity(), "maintenance-pc");

  struct Bad {
    std::string text;
    std::string says;
  };
  const Bad bad[] = {
      {"short " + kKeyHex + "\n", "line 1: an identity has at least 8 characters"},
      {kIdentity + " " + kKeyHex.substr(2) + "\n", "line 1: a key is an even number"},
      {"# c\n" + kIdentity + " " + kKeyHex.substr(0, 30) + "zz\n",
       "line 2: a key holds hex digits"},
      {kIdentity + "\n", "line 1: write an identity"},
      {kIdentity + " " + kKeyHex + "\n" + kIdentity + " " + kOtherKeyHex + "\n",
       "line 2: identity pelora-host-01 is given twice"},
      {"# nothing\n", "holds no slot"},
  };
  for (const auto& [text, says] : bad) {
    auto read = readServerKeyFile(write("bad.keys", text, 0600));
    ASSERT_FALSE(read) << text;
    EXPECT_NE(read.error().message.find(says), std::string::npos) << read.error().message;
    EXPECT_EQ(read.error().message.find(kKeyHex), std::string::npos);
    EXPECT_EQ(read.error().message.find(kOtherKeyHex), std::string::npos);
  }
}

TEST(PreSharedKeyTest, HexTextSecretIsTheLowercaseDigitsAndAZero) {
  const auto secret =
      key(kIdentity, "8D3F0C9A41E27B5566AA0E1F9C2D7B30").secret(PskEncoding::kHexText);
  const std::string expected = kKeyHex + std::string(1, '\0');
  EXPECT_EQ(std::string(secret.begin(), secret.end()), expected);
}

TEST(PreSharedKeyTest, IdentitiesNeedEightCharactersWithoutSpaces) {
  EXPECT_EQ(identityFault("pelora-host-01"), "");
  EXPECT_EQ(identityFault("12345678"), "");
  EXPECT_NE(identityFault("1234567"), "");
  EXPECT_NE(identityFault("pelora host"), "");
  EXPECT_NE(identityFault("pelora\thost"), "");
}

}  // namespace
}  // namespace dd::hart::test::secure
