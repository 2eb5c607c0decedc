// The serial client and the serial server over pseudo-terminals: round trips, retries and
// timeouts, what else travels on a line (noise, echoes, bursts, other devices' replies),
// garbled telegrams, a host that closes and reopens its port, and a server that paces its
// line as a 1200 bit/s modem does.

#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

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
#include <utility>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/io_context.hpp>
#include <asio/serial_port.hpp>
#include <asio/write.hpp>

#include "HexBytes.hpp"
#include "hart/LineTiming.hpp"
#include "hart/Link.hpp"
#include "hart/Servers.hpp"

namespace dd::hart::test::serial {
namespace {

using namespace std::chrono_literals;

// Commands of the test device.
constexpr std::uint8_t kAnswered = 0;     // answered at once
constexpr std::uint8_t kIgnored = 1;      // never answered
constexpr std::uint8_t kDroppedOnce = 2;  // the reply to the first request is lost
constexpr std::uint8_t kLong = 3;         // answered with kLongData
const Bytes kReplyData{0x00, 0x40, 0x12, 0x34};
// A reply that takes longer on a 1200 bit/s line (81 characters, 743 ms) than quick()'s
// timeout.
const Bytes kLongData(64, 0x5A);
// What decoys carry, to tell them from the reply that counts.
const Bytes kDecoyData{0x00, 0x00, 0xEE};
const Bytes kNoise{0x00, 0x13, 0xFF, 0x86, 0x37, 0xFF, 0x42, 0x02};

// How long a test waits for something that should happen at once: a bound on a hang, never
// a claim about timing.
constexpr auto kHangGuard = 5s;

Address deviceAddress() {
  return Address::polling(3);
}

Frame request(std::uint8_t command) {
  Frame frame;
  frame.type = FrameType::Request;
  frame.address = deviceAddress();
  frame.command = command;
  return frame;
}

Frame replyTo(const Frame& request, Bytes data = kReplyData) {
  Frame frame;
  frame.type = FrameType::Reply;
  frame.address = request.address;
  frame.command = request.command;
  frame.data = std::move(data);
  return frame;
}

Bytes telegram(const Frame& frame, std::size_t preambles = 5) {
  return encodeFrame(frame, preambles).value();
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

LinkOptions quick() {
  LinkOptions options;
  options.replyTimeout = 300ms;
  options.retries = 2;
  return options;
}

// The device behind the server; it runs on the server's thread.
class TestDevice {
 public:
  FrameHandler handler() {
    return [this](const Frame& frame) -> std::optional<Frame> {
      if (frame.command >= calls_.size()) return std::nullopt;
      const int call = ++calls_[frame.command];
      if (frame.command == kIgnored || (frame.command == kDroppedOnce && call == 1)) {
        return std::nullopt;
      }
      return replyTo(frame, frame.command == kLong ? kLongData : kReplyData);
    };
  }
  int calls(std::uint8_t command) const { return calls_[command]; }

 private:
  std::array<std::atomic<int>, 4> calls_{};
};

// Collects what a tap sees; the server's tap runs on the server's thread.
class Capture {
 public:
  Tap tap() {
    return [this](Direction direction, std::span<const std::uint8_t> bytes) {
      const std::lock_guard lock(mutex_);
      (direction == Direction::Sent ? sent_ : received_).emplace_back(bytes.begin(), bytes.end());
    };
  }
  std::vector<Bytes> sent() const {
    const std::lock_guard lock(mutex_);
    return sent_;
  }
  std::vector<Bytes> received() const {
    const std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Bytes> sent_;
  std::vector<Bytes> received_;
};

// Reads `port` into a scanner until a frame arrives; the raw bytes read so far, or an empty
// vector when nothing whole came before the hang guard.
Bytes readTelegram(asio::io_context& io, asio::serial_port& port) {
  FrameScanner scanner;
  Bytes raw;
  std::array<std::uint8_t, 256> buffer{};
  for (;;) {
    std::error_code result = asio::error::would_block;
    std::size_t size = 0;
    port.async_read_some(asio::buffer(buffer), [&](std::error_code ec, std::size_t n) {
      result = ec;
      size = n;
    });
    io.restart();
    io.run_for(kHangGuard);
    if (!io.stopped()) {
      port.cancel();
      io.restart();
      io.run();
    }
    if (result) return {};
    raw.insert(raw.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    scanner.feed(std::span(buffer).first(size));
    while (auto next = scanner.next()) {
      if (*next) return raw;
    }
  }
}

// --- The client against the serial server ----------------------------------------------

class SerialServerTest : public testing::Test {
 protected:
  void TearDown() override {
    if (server) server->stop();
    if (thread_.joinable()) thread_.join();
  }

  // On a pseudo-terminal of its own, or on `port`.
  void startServer(SerialServerOptions options = {}, const std::string& port = "") {
    options.tap = serverTap.tap();
    auto opened = port.empty()
                      ? SerialServer::openPseudoTerminal(io_, std::move(options), device.handler())
                      : SerialServer::openPort(io_, port, std::move(options), device.handler());
    ASSERT_TRUE(opened) << opened.error().message;
    server = std::move(opened).value();
    thread_ = std::thread([this] { io_.run(); });
  }

  std::unique_ptr<Link> connect(LinkOptions options = quick()) {
    auto link = openSerialLink(server->path(), std::move(options));
    EXPECT_TRUE(link) << link.error().message;
    return link ? std::move(link).value() : nullptr;
  }

  TestDevice device;
  Capture serverTap;

 private:
  asio::io_context io_;

 protected:
  std::unique_ptr<SerialServer> server;

 private:
  std::thread thread_;
};

TEST_F(SerialServerTest, RoundTripSendsThePreamblesAndReturnsTheReply) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  Capture clientTap;
  auto options = quick();
  options.preambles = 8;
  options.tap = clientTap.tap();
  auto link = connect(options);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->describe(), "serial " + server->path());

  Frame asked = request(kAnswered);
  asked.address = asked.address.withPrimaryMaster(false);  // the link sends as primary master
  auto reply = link->transact(asked);
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->type, FrameType::Reply);
  EXPECT_EQ(reply->command, kAnswered);
  EXPECT_EQ(reply->data, kReplyData);

  const Frame sent = request(kAnswered);
  ASSERT_TRUE(sent.address.primaryMaster());
  EXPECT_EQ(clientTap.sent(), std::vector<Bytes>{telegram(sent, 8)});
  EXPECT_EQ(clientTap.received(), std::vector<Bytes>{telegram(replyTo(sent), 0)});
  EXPECT_EQ(serverTap.received(), std::vector<Bytes>{telegram(sent, 0)});
  EXPECT_EQ(serverTap.sent(), std::vector<Bytes>{telegram(replyTo(sent), 5)});
}

TEST_F(SerialServerTest, ResendsAfterALostReply) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto link = connect();
  ASSERT_TRUE(link);

  auto reply = link->transact(request(kDroppedOnce));
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->data, kReplyData);
  EXPECT_EQ(device.calls(kDroppedOnce), 2);
}

TEST_F(SerialServerTest, TimesOutAfterEveryRetry) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto link = connect();
  ASSERT_TRUE(link);

  auto reply = link->transact(request(kIgnored));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, Errc::kTimeout) << reply.error().message;
  EXPECT_EQ(device.calls(kIgnored), 3);
  EXPECT_TRUE(link->transact(request(kAnswered)));
}

TEST_F(SerialServerTest, ServesAHostThatClosesAndReopensThePort) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  auto link = connect();
  ASSERT_TRUE(link);
  ASSERT_TRUE(link->transact(request(kAnswered)));
  EXPECT_TRUE(link->keepAlive());

  link->close();
  auto reopened = link->transact(request(kAnswered));
  EXPECT_TRUE(reopened) << reopened.error().message;

  link.reset();
  auto another = connect();
  ASSERT_TRUE(another);
  auto reply = another->transact(request(kAnswered));
  EXPECT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(device.calls(kAnswered), 3);
}

TEST_F(SerialServerTest, SkipsWhatIsNoRequestAndAsksThePreamblesForEachReply) {
  std::atomic<std::size_t> preambles{7};
  SerialServerOptions options;
  options.responsePreambles = [&] { return preambles.load(); };
  ASSERT_NO_FATAL_FAILURE(startServer(options));

  asio::io_context io;
  asio::serial_port line(io, server->path());
  Bytes broken = telegram(request(kDroppedOnce));
  broken.back() ^= 0x01;
  Frame reply = replyTo(request(kAnswered));
  asio::write(line, asio::buffer(joined({kNoise, broken, telegram(replyTo(request(kIgnored))),
                                         telegram(request(kAnswered))})));
  EXPECT_EQ(readTelegram(io, line), telegram(reply, 7));
  // The garbled request and the reply frame came first and reached no handler.
  EXPECT_EQ(device.calls(kDroppedOnce), 0);
  EXPECT_EQ(device.calls(kIgnored), 0);

  preambles = 3;
  asio::write(line, asio::buffer(telegram(request(kAnswered))));
  EXPECT_EQ(readTelegram(io, line), telegram(reply, 3));
}

TEST_F(SerialServerTest, ServesAnExistingPort) {
  // The port is the slave of a pseudo-terminal; the test is the host on its master.
  termios mode{};
  ::cfmakeraw(&mode);
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, &mode, nullptr), 0);
  std::array<char, 128> name{};
  ASSERT_EQ(::ptsname_r(master, name.data(), name.size()), 0);
  ::close(slave);  // the server opens it by its name
  asio::io_context io;
  asio::serial_port host(io, master);

  ASSERT_NO_FATAL_FAILURE(startServer({}, name.data()));
  EXPECT_EQ(server->path(), name.data());
  asio::write(host, asio::buffer(telegram(request(kAnswered))));
  EXPECT_EQ(readTelegram(io, host), telegram(replyTo(request(kAnswered))));
}

// Paced at 1200 bit/s, a reply longer on the line than the link's timeout still comes
// through: the timeout is for the reply to begin. Nothing here is timed.
TEST_F(SerialServerTest, APacedLineAnswersEveryReplyWhole) {
  SerialServerOptions options;
  options.pacing = LinePacing{};
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  auto link = connect();
  ASSERT_TRUE(link);

  const std::vector<std::pair<std::uint8_t, Bytes>> answers{{kAnswered, kReplyData},
                                                            {kLong, kLongData}};
  for (const auto& [command, data] : answers) {
    SCOPED_TRACE("command " + std::to_string(command));
    auto reply = link->transact(request(command));
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->data, data);
    EXPECT_EQ(device.calls(command), 1) << "asked once, never again after a timeout";
  }
  EXPECT_EQ(serverTap.sent(), (std::vector<Bytes>{telegram(replyTo(request(kAnswered))),
                                                  telegram(replyTo(request(kLong), kLongData))}));
}

TEST(SerialOpenTest, APacingOutsideTheBitRatesIsRefused) {
  asio::io_context io;
  for (const unsigned bitRate : {0u, kMaxPacedBitRate + 1}) {
    SCOPED_TRACE(bitRate);
    SerialServerOptions options;
    options.pacing = LinePacing{bitRate, kDeviceTurnaround};
    auto server = SerialServer::openPseudoTerminal(io, options, {});
    ASSERT_FALSE(server);
    EXPECT_EQ(server.error().code, Errc::kValueOutOfRange);
    EXPECT_NE(server.error().message.find(std::to_string(bitRate) + " bit/s: from 1 to 115200"),
              std::string::npos)
        << server.error().message;
  }
}

TEST(SerialOpenTest, AMissingPortIsNamedWithTheSystemsReason) {
  const std::string missing = "/dev/no-such-hart-modem";
  asio::io_context io;
  const std::vector<std::optional<Error>> failures{
      [&]() -> std::optional<Error> {
        auto link = openSerialLink(missing);
        return link ? std::nullopt : std::optional(link.error());
      }(),
      [&]() -> std::optional<Error> {
        auto server = SerialServer::openPort(io, missing, {}, {});
        return server ? std::nullopt : std::optional(server.error());
      }(),
  };
  for (const auto& failure : failures) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, Errc::kIo);
    EXPECT_NE(failure->message.find(missing + ": cannot open: No such file or directory"),
              std::string::npos)
        << failure->message;
  }
}

// --- The client against a line that carries more than the reply ---------------------------

struct LineCase {
  const char* name;
  // What the device sends for a request.
  std::function<Bytes(const Frame& request)> answer;
  // The client's error, or none when it returns the reply with kReplyData.
  std::optional<Errc> failure;
  int requests;  // that reach the device: 1 + retries when the client retries
};

Frame withAddress(Frame frame, Address address) {
  frame.address = address;
  return frame;
}

Frame withCommand(Frame frame, std::uint8_t command) {
  frame.command = command;
  return frame;
}

Frame asBurst(Frame frame) {
  frame.type = FrameType::Burst;
  return frame;
}

Bytes withBadCheckByte(Bytes bytes) {
  bytes.back() ^= 0x01;
  return bytes;
}

const LineCase kLineCases[] = {
    {"RepliesAtOnce", [](const Frame& rq) { return telegram(replyTo(rq)); }, std::nullopt, 1},
    {"NoiseFirst",
     [](const Frame& rq) {
       return joined({kNoise, telegram(replyTo(rq))});
     },
     std::nullopt, 1},
    {"EchoFirst",
     [](const Frame& rq) {
       return joined({telegram(rq), telegram(replyTo(rq))});
     },
     std::nullopt, 1},
    {"BurstFirst",
     [](const Frame& rq) {
       return joined({telegram(asBurst(replyTo(rq, kDecoyData))), telegram(replyTo(rq))});
     },
     std::nullopt, 1},
    {"AnotherDevicesReplyFirst",
     [](const Frame& rq) {
       return joined({telegram(withAddress(replyTo(rq, kDecoyData), Address::polling(4))),
                      telegram(replyTo(rq))});
     },
     std::nullopt, 1},
    {"AnotherCommandsReplyFirst",
     [](const Frame& rq) {
       return joined({telegram(withCommand(replyTo(rq, kDecoyData), 9)), telegram(replyTo(rq))});
     },
     std::nullopt, 1},
    {"WrongCheckByte", [](const Frame& rq) { return withBadCheckByte(telegram(replyTo(rq))); },
     Errc::kBadCheckByte, 3},
    {"Silent", [](const Frame&) { return Bytes{}; }, Errc::kTimeout, 3},
};

// A device on a pseudo-terminal of the test's own that answers as a test case says: the
// line as a modem delivers it, with more on it than the serial server ever sends.
class ScriptedDevice {
 public:
  explicit ScriptedDevice(const LineCase& script) : script_(script) {
    termios mode{};
    ::cfmakeraw(&mode);
    int master = -1;
    EXPECT_EQ(::openpty(&master, &slave_, nullptr, &mode, nullptr), 0);
    std::array<char, 128> name{};
    EXPECT_EQ(::ptsname_r(master, name.data(), name.size()), 0);
    path_ = name.data();
    port_.assign(master);
    read();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ScriptedDevice() {
    io_.stop();
    thread_.join();
    ::close(slave_);
  }
  ScriptedDevice(const ScriptedDevice&) = delete;
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  const std::string& path() const { return path_; }
  int requests() const { return requests_; }

 private:
  void read() {
    port_.async_read_some(asio::buffer(buffer_), [this](std::error_code ec, std::size_t n) {
      if (ec) return;
      scanner_.feed(std::span(buffer_).first(n));
      while (auto next = scanner_.next()) {
        if (!*next || next->value().type != FrameType::Request) continue;
        ++requests_;
        std::error_code ignored;
        asio::write(port_, asio::buffer(script_.answer(next->value())), ignored);
      }
      read();
    });
  }

  const LineCase& script_;
  asio::io_context io_;
  asio::serial_port port_{io_};
  int slave_ = -1;  // held open, so that reading the master waits for the host
  std::string path_;
  FrameScanner scanner_;
  std::array<std::uint8_t, 256> buffer_{};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

void PrintTo(const LineCase& row, std::ostream* out) {
  *out << row.name;
}

class LineTest : public testing::TestWithParam<LineCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, LineTest, testing::ValuesIn(kLineCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_P(LineTest, ClientTakesTheReplyAndRetriesAGarbledOne) {
  const LineCase& row = GetParam();
  ScriptedDevice line(row);
  auto opened = openSerialLink(line.path(), quick());
  ASSERT_TRUE(opened) << opened.error().message;

  auto reply = (*opened)->transact(request(kAnswered));
  if (row.failure) {
    ASSERT_FALSE(reply) << "answered " << reply->data.size() << " data bytes";
    EXPECT_EQ(reply.error().code, *row.failure) << reply.error().message;
  } else {
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->type, FrameType::Reply);
    EXPECT_EQ(reply->data, kReplyData);
  }
  EXPECT_EQ(line.requests(), row.requests);
}

}  // namespace
}  // namespace dd::hart::test::serial
