// ddinspect write against the simulated transmitter: what the device holds afterwards, the
// values the host refuses before sending, and the device's own refusals and corrections.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "DeviceInspector.hpp"
#include "TestNames.hpp"

namespace dd::testing {
namespace {

// Identification goes out before any write, so a case whose last command is 0 means the host
// refused and no write reached the device.
constexpr int kReadUniqueIdentifier = 0;

// One row of the write table: the device's state before the run, the NAME=VALUE argument, the
// expected exit and output fragments, and the device's state after it.
struct WriteCase {
  const char* label;
  std::vector<std::pair<std::string, Value>> deviceHolds;  // set on the device first
  std::string assignment;
  int exitCode;
  std::vector<std::string> out;
  std::vector<std::string> err;
  std::string variable;  // and what the device holds afterwards
  // Compared with sameWireValue against what the device holds after the run.
  Value holds;
  int lastCommand;  // the last command the device answered
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.label;
}

// Suffix of every host-side refusal in the table, all of which exit with 2.
const std::string kNothingSent = " (nothing was sent)";

// clang-format off
const WriteCase kWriteCases[] = {
    {"a text, its neighbours read first", {}, "tag=PH-0815", 0,
     {"read first: read_tag_descriptor_date (command 13): response code 0",
      "write_tag_descriptor_date (command 18): response code 0 No specific error (success)",
      "device status 0x40: A modification has been made to the configuration", "tag = \"PH-0815\""}, {},
     "tag", Value::String("PH-0815"), 18},
    {"an entry by its text", {}, "prime_unit=mV", 0,
     {"write_pv_units (command 44): response code 0", "prime_unit = 36 (mV)"}, {},
     "prime_unit", Value::Long(36), 44},
    {"an element of the variable array", {}, "setpoint=8.5", 0,
     {"write_member_of_variable_array (command 145, transaction 2): response code 0", "setpoint = 8.50 pH"}, {},
     "setpoint", Value::Double(8.5), 145},
    {"the nearest the device keeps", {{"sensor_damping_value", Value::Single(5)}}, "sensor_damping_value=2.4", 0,
     {"write_pv_damping_value (command 34): response code 8 Set to nearest possible value (data-entry warning)",
      "sensor_damping_value = 2 s (the device set 2.4 to the nearest it keeps)"}, {},
     "sensor_damping_value", Value::Double(2), 34},
    {"above the range", {}, "setpoint=17", 2,
     {}, {"setpoint: 17 is above the range -2 to 16" + kNothingSent},
     "setpoint", Value::Double(7), kReadUniqueIdentifier},
    {"between the ranges", {}, "simulation_value=1", 2,
     {}, {"simulation_value: 1 is outside the ranges 0 to 0 or 2 to 22" + kNothingSent},
     "simulation_value", Value::Double(0), kReadUniqueIdentifier},
    {"no entry of the enumeration", {}, "prime_unit=60", 2,
     {}, {"prime_unit: 60 is not one of 59, 36, 57, 32, 33" + kNothingSent},
     "prime_unit", Value::Long(59), kReadUniqueIdentifier},
    {"a variable no command writes", {}, "write_protect=1", 2,
     {}, {"no write command carries write_protect" + kNothingSent},
     "write_protect", Value::Long(0), kReadUniqueIdentifier},
    {"write protect on the device", {{"write_protect", Value::Long(1)}}, "tag=PH-0815", 1,
     {"write_tag_descriptor_date (command 18): response code 7 In write protect mode (mode error)", "nothing stored"},
     {"the device refused the write"},
     "tag", Value::String("PH-4711"), 18},
    {"refused by the device's own limits", {}, "input_upper_value=99", 1,
     {"write_pv_range_values (command 35): response code 11 Upper range value too high (data-entry error)",
      "nothing stored"}, {"the device refused the write"},
     "input_upper_value", Value::Double(14), 35},
};
// clang-format on

class WriteCliTest : public ::testing::TestWithParam<std::tuple<Transport, WriteCase>> {
 protected:
  // gtest builds a new fixture for each test, so one case's write never carries into the next.
  RunningSimulator simulator;
};

TEST_P(WriteCliTest, LeavesTheDeviceHoldingWhatItAccepted) {
  const auto transport = std::get<0>(GetParam());
  const auto& c = std::get<1>(GetParam());
  // Puts the preset values on the device before the run, for example write_protect 1 so the device
  // refuses, or damping 5 so a change to 2 can be seen.
  simulator.onDevice([&c](auto& device) {
    for (const auto& [name, value] : c.deviceHolds) device.setValue(name, value);
  });
  const auto run =
      runInspector({"--device", deviceUrl(simulator, transport), "write", c.assignment});
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, c.out));
  EXPECT_TRUE(containsInOrder(run.err, c.err));
  // Only host refusals (exit 2) need an empty stdout; a device refusal (exit 1) still prints its
  // transaction and "nothing stored".
  if (c.exitCode == 2) {
    EXPECT_EQ(run.out, "");
  }

  const auto [holds, last] = simulator.onDevice([&c](auto& device) {
    return std::pair{device.value(c.variable), device.lastExchange()};
  });
  EXPECT_TRUE(sameWireValue(holds, c.holds)) << c.variable;
  // A last exchange exists in every case, because identification is sent even when the host then
  // refuses the value.
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->command, c.lastCommand);
}

// 10 cases over 3 transports make 30 tests.
INSTANTIATE_TEST_SUITE_P(Cases, WriteCliTest,
                         ::testing::Combine(::testing::Values(Transport::Tcp, Transport::Udp,
                                                              Transport::Serial),
                                            ::testing::ValuesIn(kWriteCases)),
                         [](const auto& p) {
                           return transportName(std::get<0>(p.param)) + "_" +
                                  testName(std::get<1>(p.param).label);
                         });

TEST(WriteUsageCliTest, AValueThatIsNoneIsRefusedBeforeTheDeviceIsAsked) {
  RunningSimulator simulator;
  const std::string url = deviceUrl(simulator, Transport::Tcp);
  const struct {
    std::string assignment;
    std::string err;
  } cases[] = {
      {"nope=1", "there is no variable \"nope\""},
      {"prime_unit=litre", "prime_unit=litre: give a number or the text of one of its entries"},
      {"setpoint", "write NAME=VALUE"},
  };
  // Each assignment fails in parsing or in name lookup, and each must exit with 2 and print
  // nothing on stdout.
  for (const auto& c : cases) {
    const auto run = runInspector({"--device", url, "write", c.assignment});
    EXPECT_EQ(run.exitCode, 2) << c.assignment;
    EXPECT_TRUE(containsInOrder(run.err, {c.err}));
    EXPECT_EQ(run.out, "");
  }
  // Unlike the table's range refusals, which still send command 0, none of these three sends
  // anything at all.
  EXPECT_FALSE(simulator.onDevice([](auto& device) { return device.lastExchange(); }))
      << "the device was asked";
}

TEST(WriteJsonCliTest, GivesProgramsWhatWasAskedAndWhatTheDeviceAnswered) {
  RunningSimulator simulator;
  const auto run = runInspector({"--json", "--device", deviceUrl(simulator, Transport::Tcp),
                                 "write", "sensor_damping_value=3.6"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out);
  EXPECT_EQ(d["variable"], "sensor_damping_value");
  // Asked 3.6, the device sets the nearest value it keeps, 4.0, and still stores it despite
  // warning code 8.
  EXPECT_EQ(d["asked"]["value"], 3.6);
  EXPECT_EQ(d["answered"]["value"], 4.0);
  EXPECT_EQ(d["answered"]["unit"], "s");
  EXPECT_EQ(d["stored"], true);
  // 34 is the number of the damping write command.
  EXPECT_EQ(d["reply"]["number"], 34);
  EXPECT_EQ(d["reply"]["responseCode"]["value"], 8);
  EXPECT_EQ(d["reply"]["responseCode"]["typeName"], "data-entry warning");
  EXPECT_TRUE(sameWireValue(
      simulator.onDevice([](auto& device) { return device.value("sensor_damping_value"); }),
      Value::Double(4)));
}

}  // namespace
}  // namespace dd::testing
