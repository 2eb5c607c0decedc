// Methods whose sends the session performs on the device: each method's command reaches
// the transmitter and does there what the method is for; a link that fails inside a method
// ends the run with its error.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionSupport.hpp"

namespace dd::testing {
namespace {

using ::testing::HasSubstr;

namespace status = hart::device_status;

// Fixture for host methods whose command sends the session performs on the device. SetUp
// identifies first, so every send goes to the device's unique address.
class MethodOnDeviceTest : public SessionTest {
 protected:
  void SetUp() override { session().identify(); }

  // The method's sends go to the device; the response code is its answer.
  host::MethodScript throughDevice() {
    host::MethodScript script;
    // Each command number the method sends goes to sendNumber, and the method sees only the
    // reply's response code, 0 on success.
    script.perform = [this](std::int16_t number) {
      return session().sendNumber(number).status.responseCode;
    };
    return script;
  }

  // The field device status of the device's next reply.
  std::uint8_t nextStatus() {
    // Reads sensor_value only to get a fresh reply and returns its device status byte; each call
    // costs one transaction.
    return session().read({"sensor_value"}).front().reply.status.deviceStatus;
  }
};

// The sends of a run, as "SendCommand(38) -> 0".
std::vector<std::string> sends(const host::MethodRun& run) {
  std::vector<std::string> lines;
  // starts_with keeps both SendCommand and SendCommandWithStatus calls. Each line shows the first
  // argument and the response code, or the call's result text when there is no code.
  for (const auto& call : run.log->calls) {
    if (!call.name.starts_with("SendCommand")) continue;
    lines.push_back(call.name + "(" + call.arguments.front() + ") -> " +
                    (call.responseCode ? std::to_string(*call.responseCode) : call.result));
  }
  return lines;
}

TEST_P(MethodOnDeviceTest, StopSimulationEndsTheSimulationOnTheDevice) {
  // A simulation value fixes the loop current, and the device status shows this before the method
  // runs.
  ASSERT_EQ(session().write("simulation_value", Value::Single(12.5f)).reply.status.responseCode, 0);
  ASSERT_TRUE(sameWireValue(onDevice("simulation_value"), Value::Single(12.5f)));
  EXPECT_NE(nextStatus() & status::kLoopCurrentFixed, 0);
  const std::size_t before = session().transactions();

  const auto run = host().runMethod("StopSimulation", throughDevice());

  ASSERT_TRUE(run.completed()) << run.error->what();
  EXPECT_EQ(sends(run), std::vector<std::string>{"SendCommand(145) -> 0"});
  EXPECT_EQ(session().transactions(), before + 1);
  EXPECT_TRUE(sameWireValue(onDevice("simulation_value"), Value::Single(0)))
      << shown(onDevice("simulation_value"));
  EXPECT_EQ(nextStatus() & status::kLoopCurrentFixed, 0);
}

TEST_P(MethodOnDeviceTest, MasterResetStartsTheDeviceAgain) {
  // The cold start flag was already reported in the reply to identify(), so the first reply here
  // has it clear.
  EXPECT_EQ(nextStatus() & status::kColdStart, 0) << "the cold start was reported at identify";

  const auto run = host().runMethod("perform_master_reset", throughDevice());

  ASSERT_TRUE(run.completed()) << run.error->what();
  EXPECT_EQ(sends(run), std::vector<std::string>{"SendCommand(42) -> 0"});
  // The reset raises cold start on the next reply and clears it on the one after, so the flag is
  // reported once.
  EXPECT_NE(nextStatus() & status::kColdStart, 0);
  EXPECT_EQ(nextStatus() & status::kColdStart, 0) << "reported once";
}

TEST_P(MethodOnDeviceTest, ResetConfigurationMethodsClearTheChangedFlag) {
  struct Reset {
    std::string method;
    std::string send;
  };
  // Both methods send command 38, one through SendCommand and one through SendCommandWithStatus,
  // and both must clear the flag.
  const std::vector<Reset> resets = {
      {"perform_reset_configuration", "SendCommand(38) -> 0"},
      {"__ZEL__ResetCCFMethod", "SendCommandWithStatus(38) -> 0"},
  };
  for (const auto& reset : resets) {
    SCOPED_TRACE(reset.method);
    // Writing a message sets the configuration changed flag; the first eight characters of the
    // method name make each written value differ.
    session().write("message", Value::String("CHANGED BEFORE " + reset.method.substr(0, 8)));
    ASSERT_NE(nextStatus() & status::kConfigurationChanged, 0);

    const auto run = host().runMethod(reset.method, throughDevice());

    ASSERT_TRUE(run.completed()) << run.error->what();
    EXPECT_EQ(sends(run), std::vector<std::string>{reset.send});
    EXPECT_EQ(nextStatus() & status::kConfigurationChanged, 0);
  }
}

TEST_P(MethodOnDeviceTest, HeaderStatusUpdateSendsNothing) {
  struct Header {
    std::string what;
    std::uint8_t fault;
    int headerStatus;
  };
  // More status available raises the header; the changed flag alone would not.
  const std::vector<Header> headers = {{"a quiet device", 0, 0}, {"a device with a fault", 1, 1}};
  for (const auto& header : headers) {
    SCOPED_TRACE(header.what);
    setOnDevice("xmtr_specific_status_0", Value::Long(header.fault));
    // One read brings the new status into the host before the method runs, since the method itself
    // must send nothing.
    nextStatus();
    const std::size_t before = session().transactions();

    const auto run = host().runMethod("header_status_update", throughDevice());

    ASSERT_TRUE(run.completed()) << run.error->what();
    EXPECT_TRUE(sends(run).empty());
    EXPECT_EQ(session().transactions(), before);
    EXPECT_EQ(host().values().get("header_status").number(), header.headerStatus);
  }
}

TEST_P(MethodOnDeviceTest, ALinkThatFailsEndsTheRunWithItsError) {
  // Stopping the simulator before any method runs makes every send fail.
  stopSimulator();
  for (const char* method : {"StopSimulation", "perform_reset_configuration",
                             "perform_master_reset", "__ZEL__ResetCCFMethod"}) {
    SCOPED_TRACE(method);
    std::string failure;
    auto script = throughDevice();
    // Wraps the send to keep the DeviceError text before rethrowing, so the run's error can be
    // matched against it.
    script.perform = [&, send = script.perform](std::int16_t number) {
      try {
        return send(number);
      } catch (const device::DeviceError& e) {
        failure = e.what();
        throw;
      }
    };

    const auto run = host().runMethod(method, script);

    // An empty failure would mean the method never sent, or that a send to no device returned
    // normally.
    ASSERT_FALSE(failure.empty()) << "the send reached no device, yet did not fail";
    ASSERT_FALSE(run.completed());
    EXPECT_THAT(run.error->description(), HasSubstr(failure));
    // The failing send ends the run, so it is the last call in the log.
    const auto& last = run.log->calls.back();
    EXPECT_TRUE(last.name.starts_with("SendCommand")) << last.name;
    EXPECT_EQ(last.result, "failed");
    EXPECT_EQ(host().values().get("__ZEL__LASTCOMMUNICATIONSTATUS"), Value::Integer(1));
  }
}

// Methods run over HART-IP TCP only.
INSTANTIATE_TEST_SUITE_P(HartIpTcp, MethodOnDeviceTest, ::testing::Values(Transport::Tcp),
                         transportParamName);

}  // namespace
}  // namespace dd::testing
