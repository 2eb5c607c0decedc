// A secure session with the simulated transmitter as the wire carries it, read by tshark:
// after the two session initiates, which its HART-IP decoder reads as version 2, nothing but
// TLS (over TCP) or DTLS (over UDP) records, which its TLS decoders read with the suite we
// chose; no HART frame in the clear.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "ByteRelay.hpp"
#include "PacketCapture.hpp"
#include "SimulatorSupport.hpp"
#include "hart/PreSharedKey.hpp"

namespace dd::testing {
namespace {

const std::string kIdentity = "pelora-host-01";
const std::string kKeyHex = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

hart::PreSharedKey key() {
  return hart::PreSharedKey(kIdentity, hart::parseKeyHex(kKeyHex).value());
}

class SecureCaptureTest : public ::testing::TestWithParam<Transport> {};

TEST_P(SecureCaptureTest, OnlyRecordsFollowTheInitiate) {
  const bool udp = GetParam() == Transport::Udp;
  auto ip = RunningSimulator::loopback();
  ip.keys.push_back(key());
  ip.requireSecure = true;
  RunningSimulator simulator(RunningSimulator::steady(), ip);
  support::ByteRelay relay(udp, udp ? simulator.udpPort() : simulator.tcpPort());
  relay.start();

  auto options = quickLink();
  options.secure = hart::SecureSessionOptions{.key = key()};
  auto link = hart::openHartIpLink("127.0.0.1", relay.port(),
                                   udp ? hart::IpTransport::Udp : hart::IpTransport::Tcp, options);
  ASSERT_TRUE(link) << link.error().message;
  {
    DeviceClient client(std::move(*link));
    client.identify();
    ASSERT_TRUE(client.send("read_tag_descriptor_date"));
    ASSERT_TRUE(client.send("write_message", 0, {{"message", Value::String("SEALED")}}));
  }  // the session closes

  PacketCapture capture;
  for (const auto& chunk : relay.chunks()) capture.add(chunk.direction, chunk.bytes);
  const auto path = std::filesystem::path(::testing::TempDir()) /
                    ("hart-ips-" + transportName(GetParam()) + "-" + std::to_string(::getpid()) +
                     ".pcap");
  udp ? capture.writeUdp(path) : capture.writeTcp(path);
  const std::string payload = udp ? "udp.length > 8" : "tcp.len > 0";

  // The first two payloads are the session initiate and its answer, in version 2.
  const auto all = tsharkFields(path, payload, {"frame.number"});
  ASSERT_GT(all.size(), 4u);
  const auto initiates = tsharkFields(
      path, payload + " && hart_ip.message_id == 0 && hart_ip.version == 2", {"frame.number"});
  ASSERT_EQ(initiates.size(), 2u);

  // Everything after them is a record of TLS or DTLS, the messages in application data.
  const std::string layer = udp ? "dtls" : "tls";
  const std::string decodeAs = (udp ? "udp" : "tcp") + std::string(".port==5094,") + layer;
  const auto records = tsharkFields(path, payload + " && " + layer + ".record",
                                    {"frame.number", layer + ".record.content_type"}, decodeAs);
  EXPECT_EQ(records.size(), all.size() - 2) << "payloads that are no " << layer << " records";
  std::size_t applicationData = 0;
  for (const auto& row : records) applicationData += row.size() > 1 && row[1] == "23" ? 1 : 0;
  // Command 0 twice, the read and the write, each asked and answered, and the close.
  EXPECT_GE(applicationData, 8u);
  const auto suite = tsharkFields(path, layer + ".handshake.type == 2",
                                  {layer + ".handshake.ciphersuite"}, decodeAs);
  ASSERT_EQ(suite.size(), 1u);
  EXPECT_EQ(suite.front().front(), "0x00a8");  // PSK-AES128-GCM-SHA256
  const auto broken = tsharkFields(path, "_ws.malformed", {"frame.number"}, decodeAs);
  EXPECT_EQ(broken.size(), 0u);
  if (!HasFailure()) std::filesystem::remove(path);  // kept to look at when something failed
}

INSTANTIATE_TEST_SUITE_P(HartIps, SecureCaptureTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp),
                         [](const auto& test) { return transportName(test.param); });

}  // namespace
}  // namespace dd::testing
