// ddinspect read against the simulated transmitter: values with their units and entry
// texts, the transactions that carried them with response code and device status, and the
// names a device cannot be asked for.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DeviceInspector.hpp"
#include "TestNames.hpp"

namespace dd::testing {
namespace {

// A status byte of command 48 with a bit set, so every reply says more status is available.
pelora_sim::DeviceOptions withMoreStatus() {
  auto options = RunningSimulator::steady();
  options.faults["xmtr_specific_status_2"] = 0x10;
  return options;
}

// Expected tail of a transaction line when the device answers with response code 0; the cases
// append it to the command's name or use it alone.
const std::string kSuccess = "response code 0 No specific error (success)";
// Only the start of the device status line is checked, so any text the tool prints after the colon
// still matches.
const std::string kMoreStatus = "device status 0x10: ";

// One row of the read table: the names passed after "read", the expected exit code, and fragments
// that must turn up in this order on stdout and on stderr.
struct ReadCase {
  const char* label;
  std::vector<std::string> names;
  int exitCode;
  std::vector<std::string> out;
  std::vector<std::string> err;
};

// gtest prints a parameter through PrintTo, so a failing case shows only its label rather than its
// vectors.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.label;
}

// clang-format off
const ReadCase kReadCases[] = {
    {"a value in its unit", {"sensor_value"}, 0,
     {"sensor_value  7.0000 pH   Primary value\nread in 1 transaction:",
      "  read_pv (command 1): " + kSuccess, "    " + kMoreStatus}, {}},
    {"an enumeration with its entry", {"prime_unit"}, 0,
     {"prime_unit  59 (pH)   Unit PV", "read in 1 transaction:", "read_pv (command 1)"}, {}},
    {"a value and its unit at once", {"sensor_value", "prime_unit"}, 0,
     {"sensor_value  7.0000 pH", "prime_unit    59 (pH)", "read in 1 transaction:"}, {}},
    {"a text and a switch", {"tag", "write_protect"}, 0,
     {"tag            \"PH-4711\"   Tag", "write_protect  0 (No)   Write protect", "read in 2 transactions:",
      "read_pv_output_info (command 15): " + kSuccess, kMoreStatus,
      "read_tag_descriptor_date (command 13): " + kSuccess, kMoreStatus}, {}},
    {"an element of the variable array", {"setpoint"}, 0,
     {"setpoint  7.00 pH   Set value", "read in 1 transaction:",
      "read_member_of_variable_array (command 144, transaction 2): " + kSuccess}, {}},
    {"no such variable", {"sensor_value", "nope"}, 2, {}, {"there is no variable \"nope\""}},
    {"a variable only the host holds", {"header_status"}, 2, {}, {"no read command carries header_status"}},
};
// clang-format on

class ReadCliTest : public ::testing::TestWithParam<std::tuple<Transport, ReadCase>> {
 protected:
  // Each test gets a fresh simulator with the status fault, so every transaction of every case
  // also reports device status 0x10.
  RunningSimulator simulator{withMoreStatus()};
};

TEST_P(ReadCliTest, ExitsAndPrintsAsExpected) {
  const auto& [transport, c] = GetParam();
  std::vector<std::string> arguments = {"--device", deviceUrl(simulator, transport), "read"};
  // All names go after "read" in the table's order, so the multi-name cases ask for them in one
  // run.
  arguments.insert(arguments.end(), c.names.begin(), c.names.end());
  const auto run = runInspector(arguments);
  // Streaming run.err means an unexpected exit code shows the tool's own message.
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, c.out));
  EXPECT_TRUE(containsInOrder(run.err, c.err));
  // On an error exit nothing may reach stdout, not even the value of a name that did resolve, such
  // as sensor_value in the "nope" case.
  if (c.exitCode != 0) {
    EXPECT_EQ(run.out, "");
  }
}

// Every case runs over each of the three transports: 7 cases times 3 gives 21 tests.
INSTANTIATE_TEST_SUITE_P(Cases, ReadCliTest,
                         ::testing::Combine(::testing::Values(Transport::Tcp, Transport::Udp,
                                                              Transport::Serial),
                                            ::testing::ValuesIn(kReadCases)),
                         [](const auto& p) {
                           // The test name joins the transport's name and the label as passed
                           // through testName, with an underscore between them.
                           return transportName(std::get<0>(p.param)) + "_" +
                                  testName(std::get<1>(p.param).label);
                         });

TEST(ReadJsonCliTest, GivesProgramsTheDevicesValuesAndEachReply) {
  RequestLog log;
  // The request log's server options let the simulator record each request, which the last checks
  // count.
  RunningSimulator simulator(withMoreStatus(), log.serverOptions());
  simulator.onDevice([](auto& device) {
    device.setValue("tag", Value::String("JSON-1"));
    // 36 is the prime_unit entry shown as "mV", which the JSON "meaning" field must name.
    device.setValue("prime_unit", Value::Long(36));
  });
  const auto run = runInspector(
      {"--json", "--device", deviceUrl(simulator, Transport::Tcp), "read", "prime_unit", "tag"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out);
  // The values keep the command line's order: prime_unit first, then tag.
  ASSERT_EQ(d["values"].size(), 2u);
  EXPECT_EQ(d["values"][0]["name"], "prime_unit");
  EXPECT_EQ(d["values"][0]["value"], 36);
  EXPECT_EQ(d["values"][0]["meaning"], "mV");
  EXPECT_EQ(d["values"][1]["value"], "JSON-1");
  // prime_unit and tag come from different read commands, so there are two transactions, each with
  // response code 0 and status 0x10.
  ASSERT_EQ(d["transactions"].size(), 2u);
  for (const auto& reply : d["transactions"]) {
    EXPECT_EQ(reply["responseCode"]["value"], 0);
    EXPECT_EQ(reply["responseCode"]["typeName"], "success");
    EXPECT_EQ(reply["deviceStatus"]["value"], 0x10);
    // 0x10 has exactly one bit set, so exactly one bit is described.
    EXPECT_EQ(reply["deviceStatus"]["bits"].size(), 1u);
  }
  // Command 0, then one transaction per reply shown.
  EXPECT_EQ(log.requests().size(), 3u);
  // Identification with command 0 is sent once and is not listed among the transactions, so 3
  // requests back 2 listed replies.
  EXPECT_EQ(log.count(0), 1u);
}

}  // namespace
}  // namespace dd::testing
