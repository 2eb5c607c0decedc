// "More status available" in the device status follows every status byte of command 48:
// set while any one of them has a bit set, whichever it is, and clear when none has.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SimulatorSupport.hpp"

namespace dd::testing {
namespace {

TEST(MoreStatusTest, AnyStatusByteSetsItAndNoneClearsIt) {
  pelora_sim::SimulatedDevice device(componentFile(), RunningSimulator::steady());
  hart::Frame request;
  request.type = hart::FrameType::Request;
  request.address = device.uniqueAddress();
  request.command = 0;
  const auto moreStatus = [&] {
    const auto reply = device.handle(request);
    EXPECT_TRUE(reply && reply->data.size() >= 2);
    if (!reply || reply->data.size() < 2) return false;
    return (reply->data[1] & hart::device_status::kMoreStatusAvailable) != 0;
  };

  const auto* command48 = device.layouts().command(48);
  ASSERT_NE(command48, nullptr);
  std::vector<std::string> statusBytes;
  for (const auto& item : device.layouts().layout(command48->name, 0).reply) {
    if (item.type == hart::DataType::BitEnumerated && item.name != "device_status") {
      statusBytes.push_back(item.name);
    }
  }
  ASSERT_GE(statusBytes.size(), 2u);

  EXPECT_FALSE(moreStatus());
  for (const auto& name : statusBytes) {
    SCOPED_TRACE(name);
    device.setValue(name, Value::Long(0x80));
    EXPECT_TRUE(moreStatus());
    device.setValue(name, Value::Long(0));
    EXPECT_FALSE(moreStatus());
  }
}

}  // namespace
}  // namespace dd::testing
