// A link that drops and comes back: while the device is gone the session's reads fail with
// a DeviceError and the host records the failed communication; once a device answers on the
// same port again, the same session reads from it without being told.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionSupport.hpp"

namespace dd::testing {
namespace {

hart::HartIpServerOptions atPort(std::uint16_t port) {
  auto options = RunningSimulator::loopback();
  options.port = port;
  return options;
}

class LinkDropTest : public ::testing::TestWithParam<Transport> {};

TEST_P(LinkDropTest, ReadsFailWhileTheDeviceIsGoneAndWorkOnceItIsBack) {
  auto device = std::make_unique<RunningSimulator>();
  const std::uint16_t port = GetParam() == Transport::Tcp ? device->tcpPort() : device->udpPort();
  HostWithSession client(openLink(*device, GetParam(), impatientLink()));
  auto& session = client.session();
  auto& values = client.host().values();
  session.identify();
  const std::vector<std::string> names = {"tag", "sensor_value", "setpoint"};
  ASSERT_EQ(session.read(names).size(), 3u);
  EXPECT_EQ(values.get("__ZEL__LASTCOMMUNICATIONSTATUS"), Value::Integer(0));

  device.reset();
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
    EXPECT_THROW(session.read(names), device::DeviceError);
    EXPECT_EQ(values.get("__ZEL__LASTCOMMUNICATIONSTATUS"), Value::Integer(1));
  }

  device = std::make_unique<RunningSimulator>(RunningSimulator::steady(), atPort(port));
  ASSERT_EQ(GetParam() == Transport::Tcp ? device->tcpPort() : device->udpPort(), port);
  device->onDevice(
      [](pelora_sim::SimulatedDevice& d) { d.setValue("tag", dd::Value::String("BACK")); });

  const auto steps = session.read(names);
  ASSERT_EQ(steps.size(), 3u);
  for (const auto& step : steps) EXPECT_EQ(step.reply.status.responseCode, 0);
  EXPECT_EQ(values.get("tag"), Value::String("BACK"));
  EXPECT_EQ(values.get("__ZEL__LASTCOMMUNICATIONSTATUS"), Value::Integer(0));
  EXPECT_TRUE(session.address().isUnique()) << "still addressed as identified";
}

INSTANTIATE_TEST_SUITE_P(HartIp, LinkDropTest, ::testing::Values(Transport::Tcp, Transport::Udp),
                         transportParamName);

}  // namespace
}  // namespace dd::testing
