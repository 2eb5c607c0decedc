// ddinspect run METHOD with --device: the method's sends go to the simulated transmitter,
// the log shows what it answered, and the transmitter shows what the method did.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DeviceInspector.hpp"

namespace dd::testing {
namespace {

// Bit of the field device status byte that the test masks out to see whether a host is told of a
// cold start.
constexpr std::uint8_t kColdStart = 0x20;

// The field device status a new primary master sees in its first reply.
std::uint8_t statusSeenByAnotherHost(const RunningSimulator& simulator) {
  // A separate TCP client acts as another host, so its first reply carries the status that host
  // sees.
  DeviceClient client(openLink(simulator, Transport::Tcp));
  const auto reply = client.send("read_unique_identifier");
  // A failed exchange becomes a test error instead of a status value.
  if (!reply) throw std::runtime_error(reply.error().message);
  return reply->status.deviceStatus;
}

class RunMethodCliTest : public ::testing::TestWithParam<Transport> {
 protected:
  RunningSimulator simulator;
};

TEST_P(RunMethodCliTest, AMasterResetRestartsTheDevice) {
  const std::string url = deviceUrl(simulator, GetParam());
  // ddinspect's first reply took the power-up's cold start for the primary master.
  ASSERT_EQ(runInspector({"--device", url, "read", "sensor_value"}).exitCode, 0);
  // So another host now sees the cold start bit clear; without this the later check would prove
  // nothing.
  ASSERT_EQ(statusSeenByAnotherHost(simulator) & kColdStart, 0);

  const auto run = runInspector({"--device", url, "run", "perform_master_reset"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The expected fragments run from the method's header through the SendCommand builtin's result
  // to the completed end.
  EXPECT_TRUE(containsInOrder(
      run.out, {"method perform_master_reset", "response code  from the device",
                "builtins:", "SendCommand(42) -> 0 [perform_master_reset_42, response code 0]",
                "GetAbortState() -> 0", "ended: completed"}));
  // The simulator's last exchange must be command 42, so the method's send reached the device.
  EXPECT_EQ(simulator.onDevice([](auto& device) { return device.lastExchange().value().command; }),
            42);
  // After the reset a new host is shown the cold start bit again.
  EXPECT_EQ(statusSeenByAnotherHost(simulator) & kColdStart, kColdStart);
}

TEST_P(RunMethodCliTest, StopSimulationEndsTheSimulatedCurrent) {
  // Starts at a nonzero value so the method's assignment of 0 can be seen on the device.
  simulator.onDevice([](auto& device) { device.setValue("simulation_value", Value::Single(12)); });
  const auto run =
      runInspector({"--device", deviceUrl(simulator, GetParam()), "run", "StopSimulation"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The assignment and SaveValues must both come before command 145 goes out.
  EXPECT_TRUE(containsInOrder(
      run.out, {"AssignFloat(\"simulation_value\", 0)", "SaveValues()",
                "SendCommand(145) -> 0 [write_member_of_variable_array, response code 0]",
                "ended: completed"}));
  // Value and last exchange are read in one onDevice call, from the same device state.
  const auto [simulated, last] = simulator.onDevice([](auto& device) {
    return std::pair{device.value("simulation_value"), device.lastExchange()};
  });
  EXPECT_TRUE(sameWireValue(simulated, Value::Single(0)));
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->command, 145);
}

// This suite covers TCP and serial; the JSON test below runs over UDP.
INSTANTIATE_TEST_SUITE_P(Transports, RunMethodCliTest,
                         ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto& p) { return transportName(p.param); });

TEST(RunMethodJsonCliTest, TheDevicesAnswerTakesTheScriptsPlace) {
  RunningSimulator simulator;
  simulator.onDevice([](auto& device) {
    device.setValue("simulation_value", Value::Single(12));
    // With write protect on, the device answers the write with response code 7.
    device.setValue("write_protect", Value::Long(1));
  });
  const auto run = runInspector(
      {"--json", "--device", deviceUrl(simulator, Transport::Udp), "run", "StopSimulation"});
  // The method sends without asking for the status: it ends as usual, the log says what the
  // device answered, and the device keeps its current.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out);
  // Records that response codes come from the device, not from a script.
  EXPECT_EQ(d["script"]["responseCode"], "from the device");
  EXPECT_EQ(d["ended"]["outcome"], "completed");
  bool sent = false;
  // Checks every SendCommand call; `sent` then makes sure there was at least one, so the loop
  // cannot pass without checking anything.
  for (const auto& call : d["calls"]) {
    if (call["builtin"] != "SendCommand") continue;
    sent = true;
    EXPECT_EQ(call["command"], "write_member_of_variable_array");
    EXPECT_EQ(call["deviceResponseCode"], 7) << "in write protect mode";
  }
  EXPECT_TRUE(sent);
  // The refused write leaves 12 on the device.
  EXPECT_TRUE(sameWireValue(
      simulator.onDevice([](auto& device) { return device.value("simulation_value"); }),
      Value::Single(12)));
}

TEST(RunMethodUsageCliTest, AScriptedResponseCodeAndADeviceExcludeEachOther) {
  RunningSimulator simulator;
  const auto run = runInspector({"--device", deviceUrl(simulator, Transport::Tcp), "run",
                                 "perform_master_reset", "--response-code", "16"});
  // Exit 2 is a usage error: the option clash is found from the arguments alone.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(containsInOrder(run.err, {"--response-code", "leave it out with --device"}));
  EXPECT_EQ(run.out, "");
  // An empty lastExchange shows that not even identification was sent.
  EXPECT_FALSE(simulator.onDevice([](auto& device) { return device.lastExchange(); }))
      << "the device was asked";
}

}  // namespace
}  // namespace dd::testing
