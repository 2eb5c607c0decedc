// A configuration through the session: which variables it holds, the order a load writes
// them in, every value checked before anything is sent, the values one write command
// carries sent together, and a load that stops where the device refuses or the link fails.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "SessionSupport.hpp"
#include "device/Configuration.hpp"
#include "device/ConfigurationLoad.hpp"

namespace dd::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Outcome = device::StepResult::Outcome;

// Response code the device gives while write protect is on.
constexpr int kInWriteProtectMode = 7;

// Settings that need four transactions: command 18 carries three of them, command 34 one,
// and command 145 each element of the variable array.
std::vector<device::Setting> fourTransactionSettings() {
  // Given out of order on purpose: the plan must group tag, descriptor and date into command 18,
  // put damping alone into command 34, and give each alarm threshold its own command 145
  // transaction.
  return {{"tag", Value::String("PH-0815")},
          {"sensor_damping_value", Value::Single(5)},
          {"descriptor", Value::String("SPARE UNIT")},
          {"lc1AlarmThreshold", Value::Single(9.5f)},
          {"date", Value::String("2026-12-14")},
          {"lc2AlarmThreshold", Value::Single(8.5f)}};
}

// Names of a step's settings in the step's own order.
std::vector<std::string> settingNames(const device::LoadStep& step) {
  std::vector<std::string> names;
  for (const auto& setting : step.settings) names.push_back(setting.name);
  return names;
}

class ConfigurationTest : public SessionTest {
 protected:
  // Each test starts with the device already identified through the session.
  void SetUp() override { session().identify(); }

  // Each setting's name goes into the failure message along with the value the device actually
  // holds.
  void expectDeviceHolds(const std::vector<device::Setting>& settings) {
    for (const auto& setting : settings) {
      EXPECT_TRUE(sameWireValue(onDevice(setting.name), setting.value))
          << setting.name << " holds " << shown(onDevice(setting.name));
    }
  }
};

TEST_P(ConfigurationTest, HoldsWhatCommandsWriteAndReadButNoProcessValueOrHostValue) {
  const auto names = device::configurationVariables(session().layouts());
  const auto holds = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // The offline menu's texts, the range, the damping, the device's own settings, and the
  // PV unit, which the description marks dynamic but which the values in it need.
  for (const char* name : {"tag", "descriptor", "message", "date", "input_upper_value",
                           "input_lower_value", "sensor_damping_value", "final_assembly_number",
                           "lc1AlarmThreshold", "dravActiveProg", "prime_unit"}) {
    EXPECT_TRUE(holds(name)) << name;
  }
  // Process values, the host's own, what no command writes, what no command reads, what a
  // write request carries only as information.
  for (const char* name : {"sensor_value", "setpoint", "analog_value", "response_code",
                           "variable_array_index", "write_protect", "unitLC1", "polling_address",
                           "input_units"}) {
    EXPECT_FALSE(holds(name)) << name;
  }
}

// writtenBefore maps each name to the names that must be written before it.
TEST_P(ConfigurationTest, WritesUnitsBeforeTheValuesInThemAndWriteProtectionLast) {
  const auto before = device::writtenBefore(
      host(), {"lc1AlarmThreshold", "unitLC1", "zeroPointCH1", "zeroPointUnitCH1", "tag",
               "write_protect", "prime_unit", "sensor_upper_limit"});
  EXPECT_THAT(before.at("lc1AlarmThreshold"), ElementsAre("unitLC1"));
  EXPECT_THAT(before.at("zeroPointCH1"), ElementsAre("zeroPointUnitCH1"));
  EXPECT_THAT(before.at("sensor_upper_limit"), ElementsAre("prime_unit"));
  EXPECT_THAT(before.at("tag"), IsEmpty());
  // write_protect must wait for the seven other names given.
  EXPECT_EQ(before.at("write_protect").size(), 7u);

  // writeOrder puts the unit before its threshold, tag next, and write protection last.
  EXPECT_THAT(device::writeOrder({"lc1AlarmThreshold", "write_protect", "unitLC1", "tag"},
                                 device::writtenBefore(host(), {"lc1AlarmThreshold",
                                                                "write_protect", "unitLC1",
                                                                "tag"})),
              ElementsAre("unitLC1", "lc1AlarmThreshold", "tag", "write_protect"));
}

TEST(WriteOrderTest, FollowsTheGivenOrderWhereNothingIsNeededAndInACircle) {
  EXPECT_THAT(device::writeOrder({"a", "b", "c"}, {}), ElementsAre("a", "b", "c"));
  // c is needed by both a and b, so it moves to the front; a and b keep their given order.
  EXPECT_THAT(device::writeOrder({"a", "b", "c"}, {{"a", {"c"}}, {"b", {"c"}}}),
              ElementsAre("c", "a", "b"));
  // A need outside the names asks for nothing.
  EXPECT_THAT(device::writeOrder({"a", "b"}, {{"a", {"x"}}}), ElementsAre("a", "b"));
  // What is free goes first; the two that need each other keep their order.
  EXPECT_THAT(device::writeOrder({"a", "b", "c"}, {{"a", {"b"}}, {"b", {"a"}}}),
              ElementsAre("c", "a", "b"));
}

TEST_P(ConfigurationTest, SendsWhatOneCommandCarriesInOneRequestAndNothingWhilePlanning) {
  const Value tagBefore = host().values().get("tag");
  const std::size_t sent = session().transactions();
  // Planning must send nothing and leave the host's values as they were; the checks after the plan
  // look at both.
  const auto plan = device::planLoad(session(), fourTransactionSettings());
  EXPECT_TRUE(plan.accepted());
  ASSERT_EQ(plan.steps.size(), 4u);
  EXPECT_EQ(plan.steps[0].write.command->number, 18);
  EXPECT_THAT(settingNames(plan.steps[0]), ElementsAre("tag", "descriptor", "date"));
  EXPECT_EQ(plan.steps[1].write.command->number, 34);
  EXPECT_EQ(plan.steps[2].write.command->number, 145);
  // The last step holds lc2AlarmThreshold alone, since each array element needs its own
  // transaction.
  EXPECT_THAT(settingNames(plan.steps[3]), ElementsAre("lc2AlarmThreshold"));
  EXPECT_EQ(session().transactions(), sent);
  EXPECT_EQ(host().values().get("tag"), tagBefore) << "planning changed the host's values";

  // carryOut gives one result per planned step.
  const auto results = device::carryOut(session(), plan);
  ASSERT_EQ(results.size(), 4u);
  for (const auto& result : results) EXPECT_EQ(result.outcome, Outcome::kWritten) << result.error;
  expectDeviceHolds(fourTransactionSettings());
  // All six written settings are listed for reading back.
  EXPECT_EQ(device::readBackVariables(plan, results).size(), 6u);
}

TEST_P(ConfigurationTest, RefusesValuesTheVariablesDoNotTakeBeforeAnythingIsSent) {
  const std::size_t sent = session().transactions();
  const auto plan = device::planLoad(
      session(), {{"tag", Value::String("PH-0815")},
                  {"lc1AlarmThreshold", Value::Single(10000)},
                  {"descriptor", Value::String("SEVENTEEN LETTERS")},
                  {"prime_unit", Value::Integer(60)},
                  {"nothing_of_that_name", Value::Integer(1)},
                  {"sensor_value", Value::Single(7)}});
  ASSERT_FALSE(plan.accepted());
  std::vector<std::pair<std::string, int>> refused;
  // Collects each refused name with its code; tag is valid, so it is the one setting missing from
  // the expected list.
  for (const auto& r : plan.refused) refused.emplace_back(r.name, r.code);
  EXPECT_THAT(refused, ::testing::UnorderedElementsAre(
                           std::pair<std::string, int>{"lc1AlarmThreshold", 3},
                           std::pair<std::string, int>{"descriptor", 0},
                           std::pair<std::string, int>{"prime_unit", 2},
                           std::pair<std::string, int>{"nothing_of_that_name", 0},
                           std::pair<std::string, int>{"sensor_value", 0}));
  // Not even the valid tag was sent once any other value was refused.
  EXPECT_EQ(session().transactions(), sent);
}

TEST_P(ConfigurationTest, AWriteProtectedDeviceRefusesTheFirstStepAndNothingElseIsSent) {
  // Write protect is set on the simulated device only, not through the session.
  setOnDevice("write_protect", Value::Integer(1));
  const Value tagBefore = onDevice("tag");
  const auto plan = device::planLoad(session(), fourTransactionSettings());
  const auto results = device::carryOut(session(), plan);
  ASSERT_EQ(results.size(), 4u);
  // The load stops at the first refusal: step 0 is refused with code 7 and every later step is
  // marked kNotSent.
  EXPECT_EQ(results[0].outcome, Outcome::kRefused);
  ASSERT_TRUE(results[0].reply);
  EXPECT_EQ(results[0].reply->status.responseCode, kInWriteProtectMode);
  for (std::size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i].outcome, Outcome::kNotSent);
  EXPECT_TRUE(sameWireValue(onDevice("tag"), tagBefore));
  // The host must not take on the refused value.
  EXPECT_FALSE(sameWireValue(host().values().get("tag"), Value::String("PH-0815")))
      << "the host holds a value the device refused";
}

TEST_P(ConfigurationTest, ALinkLostHalfwayLeavesWhatWasWrittenAndNothingAfter) {
  const auto plan = device::planLoad(session(), fourTransactionSettings());
  Value tagWritten;
  // The callback gets each step's index; at index 1 the tag from step 0 is already on the device,
  // so the simulator is stopped right after checking it.
  const auto results = device::carryOut(session(), plan, [&](std::size_t step) {
    if (step != 1) return;
    tagWritten = onDevice("tag");
    stopSimulator();
  });
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].outcome, Outcome::kWritten);
  EXPECT_TRUE(sameWireValue(tagWritten, Value::String("PH-0815")));
  // Either outcome is accepted for the step cut off by the loss, but an error text is required.
  EXPECT_THAT(results[1].outcome, ::testing::AnyOf(Outcome::kNoAnswer, Outcome::kNotSent));
  EXPECT_FALSE(results[1].error.empty());
  // After the link is lost, the remaining steps are not sent.
  EXPECT_EQ(results[2].outcome, Outcome::kNotSent);
  EXPECT_EQ(results[3].outcome, Outcome::kNotSent);
}

// TCP and serial links, named by transportParamName.
INSTANTIATE_TEST_SUITE_P(Links, ConfigurationTest,
                         ::testing::Values(Transport::Tcp, Transport::Serial),
                         transportParamName);

}  // namespace
}  // namespace dd::testing
