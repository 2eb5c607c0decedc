// Who the device is: command 0 names the transmitter the description describes, and the
// session addresses it by its unique address from then on; a device of another model is
// refused with both identities named, or taken on for the universal commands alone when
// the host asks for that.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SessionSupport.hpp"

namespace dd::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

using IdentifyTest = SessionTest;

// identify() is checked field by field against the simulated device's own variables. The test then
// moves the device off polling address 0 to show that the session now reaches it by its unique
// address.
TEST_P(IdentifyTest, AnswersTheDevicesIdentityAndAddressesItByItsUniqueAddress) {
  const device::DeviceIdentity identity = session().identify();

  // Reads a variable straight from the simulated device as an int, so it can be compared with the
  // identity's integer fields.
  const auto number = [&](std::string_view name) {
    return static_cast<int>(*onDevice(name).number());
  };
  EXPECT_EQ(identity.manufacturer, number("manufacturer_id"));
  EXPECT_EQ(identity.deviceType, number("device_type"));
  EXPECT_EQ(identity.deviceRevision, number("transmitter_revision"));
  EXPECT_EQ(identity.universalRevision, number("universal_revision"));
  EXPECT_EQ(identity.softwareRevision, number("software_revision"));
  // One device byte packs the hardware revision in its upper five bits and the physical signaling
  // code in its lower three; a byte of 78 gives 78 >> 3 = 9 and 78 & 0x07 = 6.
  EXPECT_EQ(identity.hardwareRevision, number("hardware_revision") >> 3);
  EXPECT_EQ(identity.physicalSignaling, number("hardware_revision") & 0x07);
  // The separate physical_signaling_code variable must agree with the low three bits of the packed
  // byte.
  EXPECT_EQ(identity.physicalSignaling, number("physical_signaling_code"));
  // The simulated transmitter answers command 0 as a HART 5 device, so the identity carries no
  // HART 7 part.
  EXPECT_FALSE(identity.hart7.has_value()) << "a HART 5 device";
  EXPECT_EQ(identity.requestPreambles, number("request_preambles"));
  EXPECT_EQ(identity.flags, number("device_flags"));
  EXPECT_EQ(identity.deviceId, static_cast<std::uint32_t>(number("device_id")));
  // identify() asked at polling address 0, and the identity records the address it was found at.
  EXPECT_EQ(identity.pollingAddress, 0);

  // The description's model must equal the device's; otherwise identify() refuses the device, as
  // OtherModelTest shows.
  const device::DescribedDevice described = device::describedDevice(host());
  EXPECT_EQ(identity.manufacturer, described.manufacturer);
  EXPECT_EQ(identity.deviceType, described.deviceType);
  EXPECT_EQ(described.deviceRevision, identity.deviceRevision);
  // A matching model leaves the session free to send more than the universal commands.
  EXPECT_FALSE(session().universalOnly());

  // The unique address is taken from the simulated device itself, to compare with the one the
  // session built from command 0.
  const hart::Address unique =
      simulator().onDevice([](pelora_sim::SimulatedDevice& d) { return d.uniqueAddress(); });
  // After identify() the session no longer addresses the device by polling address but by unique
  // address.
  ASSERT_TRUE(session().address().isUnique());
  EXPECT_TRUE(session().address().sameDevice(unique)) << session().address().describe();
  EXPECT_TRUE(identity.address.sameDevice(unique));

  // The device moves to another polling address: only a request to its unique address
  // still reaches it.
  setOnDevice("polling_address", Value::Integer(5));
  // At polling address 5, a request still sent to polling address 0 would go unanswered; this
  // single read succeeding shows that the session uses the unique address.
  const auto steps = session().read({"tag"});
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps.front().reply.status.responseCode, 0);
  EXPECT_EQ(host().values().get("tag"), onDevice("tag"));
}

// With the device moved to polling address 7, nothing answers at address 0.
TEST_P(IdentifyTest, NothingAtThePollingAddressIsADeviceError) {
  setOnDevice("polling_address", Value::Integer(7));
  // A new client is opened on the test's transport, so this session has never identified anything.
  HostWithSession client(openLink(simulator(), GetParam(), impatientLink()));
  try {
    client.session().identify();
    ADD_FAILURE() << "identified a device that is not there";
  } catch (const device::DeviceError& e) {
    EXPECT_THAT(e.what(), HasSubstr("no device answered at polling address 0"));
  }
  // A failed identify() leaves no identity behind and keeps the session off a unique address.
  EXPECT_FALSE(client.session().identity().has_value());
  EXPECT_FALSE(client.session().address().isUnique());
}

// Each test runs once over TCP, once over UDP and once over serial.
INSTANTIATE_TEST_SUITE_P(Transports, IdentifyTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp, Transport::Serial),
                         transportParamName);

// Another maker's transmitter, as its command 0 says.
constexpr std::uint8_t kOtherManufacturer = 38;
constexpr std::uint8_t kOtherDeviceType = 7;

// Steady simulator options whose device reports the other manufacturer and device type in command
// 0.
pelora_sim::DeviceOptions otherModel() {
  auto options = RunningSimulator::steady();
  options.otherModel = std::make_pair(kOtherManufacturer, kOtherDeviceType);
  return options;
}

// Fixture whose device is of another model, so identify() must either refuse it or take it for
// universal commands alone.
class OtherModelTest : public SessionTest {
 protected:
  OtherModelTest() : SessionTest(otherModel()) {}
};

// "manufacturer 17 (Name), device type 152, device revision 1", the name when the
// description knows one.
std::string identityPattern(int manufacturer, int deviceType, int revision) {
  // The optional group "( \([^)]*\))?" lets a parenthesised name follow the number, so both
  // "manufacturer 38, device type 7" and "manufacturer 38 (Name), device type 7" match.
  return "manufacturer " + std::to_string(manufacturer) + "( \\([^)]*\\))?, device type " +
         std::to_string(deviceType) + ", device revision " + std::to_string(revision);
}

TEST_P(OtherModelTest, IsRefusedNamingBothIdentities) {
  const device::DescribedDevice described = device::describedDevice(host());
  // The refusal names the described revision, so the description must have one.
  ASSERT_TRUE(described.deviceRevision.has_value());
  // otherModel() changes only manufacturer and device type, so the device's revision still comes
  // from its own variable.
  const int revision = static_cast<int>(*onDevice("transmitter_revision").number());
  try {
    session().identify();
    FAIL() << "a device of another model was taken";
  } catch (const device::DeviceError& e) {
    const std::string message = e.what();
    // The message must give the device's identity after "the device is" and the described one
    // after "not the".
    EXPECT_THAT(message,
                ContainsRegex("the device is " +
                              identityPattern(kOtherManufacturer, kOtherDeviceType, revision)));
    EXPECT_THAT(message, ContainsRegex("not the " + identityPattern(described.manufacturer,
                                                                    described.deviceType,
                                                                    *described.deviceRevision)));
  }
  // A refused device leaves no identity, and the session is not on a unique address.
  EXPECT_FALSE(session().identity().has_value());
  EXPECT_FALSE(session().address().isUnique());
}

TEST_P(OtherModelTest, UniversalOnlyReadsUniversalCommandsAndRefusesTheOthers) {
  // Passing true asks identify() to take the other model for universal commands alone.
  const device::DeviceIdentity identity = session().identify(true);
  EXPECT_TRUE(session().universalOnly());
  EXPECT_EQ(identity.manufacturer, kOtherManufacturer);
  EXPECT_EQ(identity.deviceType, kOtherDeviceType);
  EXPECT_TRUE(session().address().isUnique());

  // Counting starts after identification, so only the reads below are counted.
  const std::size_t identified = session().transactions();
  const auto steps = session().read({"sensor_value", "tag", "message"});
  ASSERT_EQ(steps.size(), 3u);
  for (const auto& step : steps) {
    // The check takes a universal command to be one numbered 30 or below.
    EXPECT_LE(step.read.number, 30) << step.read.command;
    EXPECT_EQ(step.reply.status.responseCode, 0) << step.read.command;
  }
  for (const char* name : {"sensor_value", "tag", "message"}) {
    EXPECT_TRUE(sameWireValue(host().values().get(name), onDevice(name))) << name;
  }
  // Three names cost three transactions, one universal command each.
  EXPECT_EQ(session().transactions(), identified + 3);

  // A universal write still goes through.
  const auto written = session().write("message", Value::String("TAKEN AS A UNIVERSAL DEVICE"));
  EXPECT_EQ(written.reply.status.responseCode, 0);
  EXPECT_EQ(onDevice("message"), Value::String("TAKEN AS A UNIVERSAL DEVICE"));

  // Common-practice and device-specific commands are not sent.
  const std::size_t before = session().transactions();
  struct Refused {
    std::string what;
    std::function<void()> attempt;
    std::string says;
  };
  // Values carried only by non-universal commands, read or written, and commands sent by name or
  // by number must all throw RequestRefused before anything is sent.
  const std::vector<Refused> refusals = {
      {"read of a value only command 144 carries", [&] { session().read({"setpoint"}); },
       "no read command of the universal set carries setpoint"},
      {"read of a value command 48 carries", [&] { session().read({"xmtr_specific_status_0"}); },
       "universal set"},
      {"write through command 145", [&] { session().write("setpoint", Value::Single(6.5f)); },
       "no write command of the universal set carries setpoint"},
      {"write through command 34",
       [&] { session().write("sensor_damping_value", Value::Single(4)); }, "universal set"},
      {"command 144 sent by name", [&] { session().send("read_member_of_variable_array", 2); },
       "not a universal command"},
      {"command 42 sent by number, as a method does", [&] { session().sendNumber(42); },
       "not a universal command"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    try {
      refusal.attempt();
      ADD_FAILURE() << "was sent";
    } catch (const device::RequestRefused& e) {
      EXPECT_THAT(e.what(), HasSubstr(refusal.says));
    }
  }
  EXPECT_EQ(session().transactions(), before);
  // The device still holds a setpoint of 7, not the 6.5 that the refused write carried.
  EXPECT_TRUE(sameWireValue(onDevice("setpoint"), Value::Single(7)));
}

INSTANTIATE_TEST_SUITE_P(Transports, OtherModelTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp, Transport::Serial),
                         transportParamName);

}  // namespace
}  // namespace dd::testing
