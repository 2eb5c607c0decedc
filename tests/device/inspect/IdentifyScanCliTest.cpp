// ddinspect identify and scan against the simulated transmitter over HART-IP (TCP, UDP) and
// a serial line: who answers, a device of another model, and who answers at which polling
// address.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DeviceInspector.hpp"
#include "TestNames.hpp"

namespace dd::testing {
namespace {

// The links identify runs over. The scan cases use TCP and serial, and the JSON scan uses UDP.
constexpr Transport kTransports[] = {Transport::Tcp, Transport::Udp, Transport::Serial};

// A maker code the description's table leaves unnamed, and another device type.
pelora_sim::DeviceOptions otherModel() {
  // Makes the simulator answer as manufacturer 200 and device type 7, the identity the expected
  // texts below name.
  auto options = RunningSimulator::steady();
  options.otherModel = std::pair<std::uint8_t, std::uint8_t>{200, 7};
  return options;
}

class IdentifyCliTest : public ::testing::TestWithParam<Transport> {
 protected:
  RunningSimulator simulator;
};

// The printed URL must equal deviceUrl's, options included. The unique address joins manufacturer,
// device type and device id in hex: 17 is 0x11, 152 is 0x98 and 1234567 is 0x12d687, giving
// "11:98:12d687".
TEST_P(IdentifyCliTest, NamesTheDescribedDevice) {
  const auto run = runInspector({"--device", deviceUrl(simulator, GetParam()), "identify"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(containsInOrder(
      run.out, {"device at " + deviceUrl(simulator, GetParam()), "polling address 0",
                "manufacturer        17 (Quell + Mark)", "device type         152 (KLV 610)",
                "device revision     1", "device id           1234567 (0x12d687)",
                "unique address      11:98:12d687", "the device this description describes"}));
}

TEST_P(IdentifyCliTest, GivesProgramsTheIdentityTheDeviceAnswered) {
  const auto run =
      runInspector({"--json", "--device", deviceUrl(simulator, GetParam()), "identify"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // With --json, the same identity is printed as a JSON object, and matchesDescription is true for
  // the default simulator.
  const auto identity = nlohmann::json::parse(run.out);
  // As the text shows it: manufacturer, device type and device id, with no word in front.
  EXPECT_EQ(identity["uniqueAddress"], "11:98:12d687");
  EXPECT_EQ(identity["manufacturer"]["code"], 17);
  EXPECT_EQ(identity["deviceType"]["code"], 152);
  EXPECT_EQ(identity["deviceId"], 1234567);
  EXPECT_EQ(identity["matchesDescription"], true);
}

INSTANTIATE_TEST_SUITE_P(Transports, IdentifyCliTest, ::testing::ValuesIn(kTransports),
                         [](const auto& p) { return transportName(p.param); });

// One run against the other model. A case that exits non-zero must leave stdout empty.
struct OtherModelCase {
  const char* label;
  std::vector<std::string> arguments;  // after --device URL
  int exitCode;
  std::vector<std::string> out;
  std::vector<std::string> err;
};

void PrintTo(const OtherModelCase& c, std::ostream* out) {
  *out << c.label;
}

// clang-format off
const OtherModelCase kOtherModelCases[] = {
    {"refused, naming both", {"identify"}, 1,
     {}, {"the device is manufacturer 200, device type 7, device revision 1", "not the manufacturer 17 (Quell + Mark), device type 152, device revision 1"}},
    {"a read is refused too", {"read", "sensor_value"}, 1, {}, {"not the manufacturer 17"}},
    {"universal only goes on", {"--universal-only", "identify"}, 0,
     {"manufacturer        200", "device type         7",
      "not the device this description describes: only its universal commands are used"}, {}},
    {"universal only reads by a universal command", {"--universal-only", "read", "sensor_value"}, 0,
     {"sensor_value  7.0000 pH", "read_pv (command 1): response code 0"}, {}},
    {"a watch ends at once", {"watch", "sensor_value", "--count", "2", "--interval", "0.05"}, 1,
     {}, {"not the manufacturer 17"}},
    {"universal only watches", {"--universal-only", "watch", "sensor_value", "--count", "1"}, 0,
     {"sensor_value=7.0000 pH"}, {}},
    {"universal only refuses the device's own commands", {"--universal-only", "read", "setpoint"}, 2,
     {}, {"no read command of the universal set carries setpoint"}},
    {"universal only shows what it cannot read as not read", {"--universal-only", "show", "setpoint"}, 0,
     {"current value", "(not read: no universal command reads it"}, {}},
    {"universal only menus show universal values and name the others", {"--universal-only", "menu"}, 0,
     {"Error [D]: (not read: no universal command reads it", "Model [D]: 7"}, {}},
};
// clang-format on

class OtherModelCliTest : public ::testing::TestWithParam<OtherModelCase> {
 protected:
  // Every case runs against the other model over TCP. Without --universal-only each command exits
  // 1. With it, commands go on through universal commands only: a read of the device's own
  // variable exits 2, while show and menu mark such values as not read.
  RunningSimulator simulator{otherModel()};
};

TEST_P(OtherModelCliTest, ExitsAndPrintsAsExpected) {
  const auto& c = GetParam();
  std::vector<std::string> arguments = {"--device", deviceUrl(simulator, Transport::Tcp)};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const auto run = runInspector(arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, c.out));
  EXPECT_TRUE(containsInOrder(run.err, c.err));
  // A refused run must print nothing on stdout, not even part of its output.
  if (c.exitCode != 0) {
    EXPECT_EQ(run.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherModelCliTest, ::testing::ValuesIn(kOtherModelCases),
                         [](const auto& p) { return testName(p.param.label); });

// The transmitter answers at polling address 5 only. The scan waits at each silent address,
// so the ranges are short.
struct ScanCase {
  // err holds the whole expected stderr and is compared exactly, not piece by piece.
  const char* label;
  std::vector<std::string> arguments;  // after scan
  int exitCode;
  std::vector<std::string> out;
  std::string err;
};

void PrintTo(const ScanCase& c, std::ostream* out) {
  *out << c.label;
}

// clang-format off
const ScanCase kScanCases[] = {
    {"finds the device at its address", {"--first", "4", "--last", "6"}, 0,
     {"polling address  5  manufacturer 17 device type 152 revision 1  device id 1234567  (this description's device)"},
     "scanned polling addresses 4 to 6: 1 device\n"},
    {"the first address alone", {"--first", "5", "--last", "5"}, 0,
     {"polling address  5"}, "scanned polling addresses 5 to 5: 1 device\n"},
    {"nobody in the range", {"--first", "6", "--last", "7"}, 0,
     {}, "scanned polling addresses 6 to 7: 0 devices\n"},
};
// clang-format on

class ScanCliTest : public ::testing::TestWithParam<std::tuple<Transport, ScanCase>> {
 protected:
  // The device answers at polling address 5. The ranges 4 to 6, 5 to 5 and 6 to 7 therefore find
  // one device, one device and none.
  ScanCliTest() {
    simulator.onDevice([](auto& device) { device.setValue("polling_address", Value::Long(5)); });
  }
  RunningSimulator simulator;
};

TEST_P(ScanCliTest, ListsWhoAnswersAndCountsOnStderr) {
  const auto& [transport, c] = GetParam();
  // --timeout 200 bounds the wait at each silent address. The case's --first and --last come after
  // it.
  std::vector<std::string> arguments = {"--device", deviceUrl(simulator, transport), "scan",
                                        "--timeout", "200"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const auto run = runInspector(arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, c.out));
  // When no device line is expected, stdout must be entirely empty.
  if (c.out.empty()) {
    EXPECT_EQ(run.out, "");
  }
  // Not a terminal: the count alone, no progress line.
  EXPECT_EQ(run.err, c.err);
}

// Each scan case runs over TCP and over serial, six tests in all, named by the transport's name,
// an underscore and the case's label.
INSTANTIATE_TEST_SUITE_P(Cases, ScanCliTest,
                         ::testing::Combine(::testing::Values(Transport::Tcp, Transport::Serial),
                                            ::testing::ValuesIn(kScanCases)),
                         [](const auto& p) {
                           return transportName(std::get<0>(p.param)) + "_" +
                                  testName(std::get<1>(p.param).label);
                         });

TEST(ScanJsonCliTest, GivesProgramsEachDeviceWithItsAddress) {
  RunningSimulator simulator;
  simulator.onDevice([](auto& device) { device.setValue("polling_address", Value::Long(2)); });
  // Over UDP, with the device at address 2 inside the range 1 to 3, exactly one entry is expected.
  // The count on stderr is the same as without --json.
  const auto run = runInspector({"--json", "--device", deviceUrl(simulator, Transport::Udp), "scan",
                                 "--first", "1", "--last", "3", "--timeout", "200"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto found = nlohmann::json::parse(run.out)["devices"];
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["pollingAddress"], 2);
  EXPECT_EQ(found[0]["deviceId"], 1234567);
  EXPECT_EQ(found[0]["matchesDescription"], true);
  EXPECT_EQ(run.err, "scanned polling addresses 1 to 3: 1 device\n");
}

TEST(ScanUsageCliTest, ARangeTheWrongWayRoundIsAMistake) {
  RunningSimulator simulator;
  // With --first 7 and --last 3, the run exits 2 with the message on stderr and nothing on stdout.
  const auto run = runInspector(
      {"--device", deviceUrl(simulator, Transport::Tcp), "scan", "--first", "7", "--last", "3"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(containsInOrder(run.err, {"--first is above --last"}));
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace dd::testing
