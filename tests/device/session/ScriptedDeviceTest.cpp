// The session against devices that are not the simulated transmitter: a HART 7 device of
// another maker, and a gateway with no device at the polling address asked, each scripted
// as a small table of replies behind a HART-IP server on loopback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>

#include "SessionSupport.hpp"
#include "hart/Servers.hpp"

namespace dd::testing {
namespace {

using ::testing::HasSubstr;

// Replies by command number: the data after the delimiter, address, command and byte count.
using ReplyTable = std::map<std::uint8_t, std::vector<std::uint8_t>>;

// Command 0 of a HART 7 flow device of another maker: expanded device type 0xE12D, device
// revision 3, hardware revision 9 with physical signaling code 6 in byte 7 (78), and the ten
// bytes HART 7 appends.
// clang-format off
const ReplyTable kHart7FlowDevice = {
    {0, {0x00, 0x00,               // response code, device status
         254, 0xE1, 0x2D,          // expanded device type
         5, 7, 3, 12, 78, 0x00,    // preambles, universal, device, software, hardware, flags
         0x01, 0x02, 0x03,         // device id
         5, 4, 0x00, 0x2A, 0x00,   // response preambles, variables, changes 42, ext. status
         0x00, 0x26, 0x00, 0x26,   // manufacturer 38, private label 38
         1}},                      // device profile
};
// clang-format on

// A gateway that found no device at the address: a communication error summary with only a
// reserved bit set.
const ReplyTable kNobodyThere = {
    {0, {0x84, 0x00}},
};

// A HART-IP server on its own thread that answers from a reply table.
class ScriptedDevice {
 public:
  explicit ScriptedDevice(ReplyTable replies) : replies_(std::move(replies)) {
    hart::HartIpServerOptions options;
    options.port = 0;
    options.udp = false;
    auto opened = hart::HartIpServer::open(io_, options, [this](const hart::Frame& request) {
      std::optional<hart::Frame> reply;
      const auto found = replies_.find(request.command);
      if (found == replies_.end()) return reply;
      reply = request;
      reply->type = hart::FrameType::Reply;
      reply->data = found->second;
      return reply;
    });
    EXPECT_TRUE(opened) << opened.error().message;
    if (opened) server_ = std::move(opened).value();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ScriptedDevice() {
    if (server_) server_->stop();
    thread_.join();
  }
  ScriptedDevice(const ScriptedDevice&) = delete;
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  std::unique_ptr<hart::Link> link() {
    auto link = hart::openHartIpLink("127.0.0.1", server_->tcpPort(), hart::IpTransport::Tcp,
                                     impatientLink());
    return link ? std::move(link).value() : nullptr;
  }

 private:
  ReplyTable replies_;
  asio::io_context io_;
  std::unique_ptr<hart::HartIpServer> server_;
  std::thread thread_;
};

TEST(ScriptedDeviceTest, AHart7DeviceIsReadAsHart7DefinesCommand0) {
  ScriptedDevice device(kHart7FlowDevice);
  HostWithSession client(device.link());
  const device::DeviceIdentity identity = client.session().identify(true);

  EXPECT_EQ(identity.universalRevision, 7);
  EXPECT_EQ(identity.hardwareRevision, 9);
  EXPECT_EQ(identity.physicalSignaling, 6);
  ASSERT_TRUE(identity.hart7.has_value());
  EXPECT_EQ(identity.hart7->responsePreambles, 5);
  EXPECT_EQ(identity.hart7->maxDeviceVariables, 4);
  EXPECT_EQ(identity.hart7->configurationChangeCounter, 42);
  EXPECT_EQ(identity.hart7->extendedStatus, 0);
  EXPECT_EQ(identity.hart7->manufacturerCode, 38);
  EXPECT_EQ(identity.hart7->privateLabelCode, 38);
  EXPECT_EQ(identity.hart7->deviceProfile, 1);
  EXPECT_TRUE(client.session().universalOnly());
}

TEST(ScriptedDeviceTest, NoDeviceBehindAGatewayIsReportedAsSuch) {
  ScriptedDevice device(kNobodyThere);
  HostWithSession client(device.link());
  try {
    client.session().identify();
    ADD_FAILURE() << "identified a device that is not there";
  } catch (const device::DeviceError& e) {
    EXPECT_THAT(e.what(), HasSubstr("no device answered at polling address 0"));
    EXPECT_THAT(e.what(), HasSubstr("reserved bit 0x04"));
  }
}

}  // namespace
}  // namespace dd::testing
