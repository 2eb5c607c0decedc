// Our server's TLS and DTLS against an independent peer: `openssl s_client` with a
// pre-shared key. The tool knows no HART-IP session initiate, so a relay sends it in the
// clear from the address the tool's records then come from, and the tool's handshake meets
// the server's; a request written to the tool's input comes back answered on its output.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>

#include "ByteRelay.hpp"
#include "OpensslTool.hpp"
#include "hart/HartIp.hpp"
#include "hart/PreSharedKey.hpp"
#include "hart/Servers.hpp"

namespace dd::hart::test::openssl_client {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const std::string kIdentity = "pelora-host-01";
const std::string kKeyHex = "8d3f0c9a41e27b5566aa0e1f9c2d7b30";
const Bytes kReplyData{0x00, 0x40, 0x12, 0x34};

Frame request() {
  Frame frame;
  frame.type = FrameType::Request;
  frame.address = Address::unique(0x11, 0x98, 0x00A1B2);
  frame.command = 3;
  return frame;
}

Bytes message(ip::MessageType type, ip::MessageId id, std::uint16_t sequence, Bytes body) {
  ip::Message out;
  out.header.version = ip::kSecureVersion;
  out.header.type = type;
  out.header.id = id;
  out.header.sequence = sequence;
  out.body = std::move(body);
  return ip::encodeMessage(out).value();
}

struct ToolCase {
  const char* name;
  bool udp;
  const char* version;  ///< the tool's option for the protocol
};

class OpensslClientTest : public ::testing::TestWithParam<ToolCase> {
 protected:
  void TearDown() override {
    if (server) server->stop();
    if (thread_.joinable()) thread_.join();
    server.reset();
  }

  void startServer() {
    HartIpServerOptions options;
    options.port = 0;
    options.tcp = !GetParam().udp;
    options.udp = GetParam().udp;
    options.keys.push_back(PreSharedKey(kIdentity, parseKeyHex(kKeyHex).value()));
    options.requireSecure = true;
    auto opened = HartIpServer::open(io_, std::move(options), [](const Frame& asked) {
      Frame reply;
      reply.type = FrameType::Reply;
      reply.address = asked.address;
      reply.command = asked.command;
      reply.data = kReplyData;
      return std::optional<Frame>(reply);
    });
    ASSERT_TRUE(opened) << opened.error().message;
    server = std::move(opened).value();
    thread_ = std::thread([this] { io_.run(); });
  }

  std::unique_ptr<HartIpServer> server;

 private:
  asio::io_context io_;
  std::thread thread_;
};

INSTANTIATE_TEST_SUITE_P(Protocols, OpensslClientTest,
                         ::testing::Values(ToolCase{"Tls", false, "-tls1_2"},
                                         ToolCase{"Dtls", true, "-dtls1_2"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_P(OpensslClientTest, ToolsHandshakeMeetsOurServers) {
  if (!OpensslTool::installed()) GTEST_SKIP() << "openssl is not installed";
  ASSERT_NO_FATAL_FAILURE(startServer());
  const bool udp = GetParam().udp;
  support::ByteRelay relay(udp, udp ? server->udpPort() : server->tcpPort());
  const auto answer =
      relay.open(message(ip::MessageType::Request, ip::MessageId::SessionInitiate, 1,
                         ip::encodeSessionInitiate({})),
                 ip::kHeaderSize + 5);
  ASSERT_GE(answer.size(), ip::kHeaderSize);
  EXPECT_EQ(answer[0], ip::kSecureVersion);
  EXPECT_EQ(answer[3], ip::status::kSuccess);
  relay.start();

  OpensslTool tool({"s_client", "-connect", "127.0.0.1:" + std::to_string(relay.port()),
                    GetParam().version, "-psk_identity", kIdentity, "-psk", kKeyHex, "-cipher",
                    "PSK", "-quiet"});
  ASSERT_TRUE(tool.running());
  const Bytes asked = message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, 2,
                              encodeFrame(request()).value());
  // The tool sends its input once its handshake is done.
  ASSERT_TRUE(tool.send(asked));

  Frame replied = request();
  replied.type = FrameType::Reply;
  replied.data = kReplyData;
  const Bytes expected = message(ip::MessageType::Response, ip::MessageId::TokenPassingPdu, 2,
                                 encodeFrame(replied).value());
  Bytes got;
  for (int i = 0; i < 500 && got.size() < expected.size(); ++i) {
    std::this_thread::sleep_for(10ms);
    got = tool.output();
  }
  EXPECT_EQ(got, expected);
  // On the wire after the initiate: records of TLS or DTLS, the first a handshake (22).
  const auto chunks = relay.chunks();
  ASSERT_FALSE(chunks.empty());
  EXPECT_EQ(chunks.front().bytes.front(), 22);
  if (udp) {
    // The server's first answer to the hello is its cookie (a hello verify request, type 3,
    // after the 13 bytes of a DTLS record's header): a forged sender gets no further.
    const auto cookie = std::find_if(chunks.begin(), chunks.end(), [](const auto& chunk) {
      return chunk.direction == Direction::Received;
    });
    ASSERT_NE(cookie, chunks.end());
    ASSERT_GT(cookie->bytes.size(), 13u);
    EXPECT_EQ(cookie->bytes[0], 22);
    EXPECT_EQ(cookie->bytes[13], 3);
  }
}

}  // namespace
}  // namespace dd::hart::test::openssl_client
