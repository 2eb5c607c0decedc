// Method attributes and validity through the loaded component: labels, help and class
// flags of the five methods, and StopSimulation's validity from simulation_value.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LoadedComponent.hpp"
#include "host/Method.hpp"

namespace dd::testing {
namespace {

// One expected build of a method: help is nullopt where the method gives none, and classFlag is
// the index, among the 11 checked, of the only flag that must end up on.
struct AttributeCase {
  std::string method;
  std::string label;
  std::optional<std::string> help;
  std::int32_t classFlag;
};

// gtest names a failing case by its method.
void PrintTo(const AttributeCase& c, std::ostream* out) {
  *out << c.method;
}

// clang-format off
const AttributeCase kAttributeCases[] = {
    {"StopSimulation", "Stop simulation|de|Simulation beenden", std::nullopt, 4},
    {"perform_reset_configuration", "Reset device state|de|Gerätestatus zurücksetzen", std::nullopt, 5},
    {"perform_master_reset", "Reset device|de|Reset", std::nullopt, 5},
    {"__ZEL__ResetCCFMethod", "|en|Clear Configuration Changed Flag|de|Löschen des Konfigurationsmerkers",
     "|en|Clear the Configuration Changed Flag of the device. It has to be cleared manually.|de|Zurücksetzen des Konfigurationsmerkers (Configuration Changed Flag). Es muss vom Anwender manuell zurückgesetzt werden.",
     9},
    {"header_status_update", "Updates header Status", std::nullopt, 0},
};
// clang-format on

class MethodAttributeTest : public LoadedComponentTest,
                            public ::testing::WithParamInterface<AttributeCase> {};

// Every flag starts on, so the build must clear all but the method's own.
TEST_P(MethodAttributeTest, SetsLabelHelpAndExactlyItsClassFlag) {
  const AttributeCase& c = GetParam();
  const auto registered = host().method(c.method);
  // Switching all 11 flags on first means a build that sets its own flag without clearing the rest
  // fails the check below.
  for (std::int32_t index = 0; index < 11; ++index) registered->methodClass()->Set(index, kTrue);

  const auto method = host().buildMethod(c.method);
  EXPECT_EQ(method->label(), c.label);
  EXPECT_EQ(method->help(), c.help);
  for (std::size_t index = 0; index < 11; ++index) {
    // Each flag must equal whether its index is classFlag; for perform_master_reset, classFlag 5
    // makes flag 5 the single true one.
    EXPECT_EQ(method->methodClass()->flag(index), index == static_cast<std::size_t>(c.classFlag))
        << "flag " << index;
  }

  // A second build leaves the object as the first did.
  const auto again = host().buildMethod(c.method);
  EXPECT_EQ(again->label(), c.label);
  EXPECT_EQ(again->methodClass()->flags().on(), std::vector<std::int32_t>{c.classFlag});
}

// Names each case by its method with underscores dropped, so "__ZEL__ResetCCFMethod" becomes
// "ZELResetCCFMethod" and "perform_master_reset" becomes "performmasterreset".
INSTANTIATE_TEST_SUITE_P(Methods, MethodAttributeTest, ::testing::ValuesIn(kAttributeCases),
                         [](const auto& test) {
                           std::string name;
                           for (char ch : test.param.method)
                             name += ch == '_' ? "" : std::string(1, ch);
                           return name;
                         });

// The class is cleared flag by flag from 0 to 10, then the method's flag switched on.
TEST_F(LoadedComponentTest, PerformMasterResetClearsItsClassBeforeSettingFlag5) {
  host().recorder().setEnabled(true);
  host().buildMethod("perform_master_reset");
  std::vector<std::string> calls;
  for (const auto& call : host().recorder().calls()) {
    if (call.serial == 0) continue;  // the data model itself
    std::string line = call.operation;
    // Keeps at most the first two arguments, enough to tell "IDDMethodClass.Set 5 True" apart from
    // the clears.
    if (!call.arguments.empty()) line += " " + call.arguments.front();
    if (call.arguments.size() > 1) line += " " + call.arguments[1];
    calls.push_back(line);
  }
  // The second Class fetch sits between the last clear and the set, so the build fetches the class
  // anew before switching its own flag on.
  std::vector<std::string> expected = {"IDDMethod.Label \"Reset device|de|Reset\"",
                                       "IDDMethod.Class"};
  for (int index = 0; index < 11; ++index) {
    expected.push_back("IDDMethodClass.Set " + std::to_string(index) + " False");
  }
  expected.push_back("IDDMethod.Class");
  expected.push_back("IDDMethodClass.Set 5 True");
  EXPECT_EQ(calls, expected);
}

// One value of simulation_value, named by its label, and whether StopSimulation must then be
// valid.
struct ValidityCase {
  std::string label;
  Value simulation;
  bool valid;
};

// gtest names a failing case by its label.
void PrintTo(const ValidityCase& c, std::ostream* out) {
  *out << c.label;
}

class StopSimulationValidityTest : public LoadedComponentTest,
                                   public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(StopSimulationValidityTest, FollowsSimulationValue) {
  const ValidityCase& c = GetParam();
  host().values().set("simulation_value", c.simulation);
  const auto method = host().method("StopSimulation");

  method->SetValid(toBoolean(!c.valid));  // the opposite, so the builder must set it
  // Both the host's answer and the object's stored flag must match, so the validity has to be
  // written to the object and not only returned.
  EXPECT_EQ(host().methodValidity("StopSimulation"), c.valid);
  EXPECT_EQ(method->valid(), c.valid);

  // An attribute request computes the validity too.
  method->SetValid(toBoolean(!c.valid));
  EXPECT_EQ(host().buildMethod("StopSimulation")->valid(), c.valid);
}

// Zero of any numeric type, an empty Value and Null make the method invalid; any nonzero value,
// even -0.5 or a Long 1, makes it valid.
INSTANTIATE_TEST_SUITE_P(Values, StopSimulationValidityTest,
                         ::testing::Values(ValidityCase{"Zero", Value::Integer(0), false},
                                           ValidityCase{"DoubleZero", Value::Double(0.0), false},
                                           ValidityCase{"Positive", Value::Double(4.0), true},
                                           ValidityCase{"NegativeFraction", Value::Double(-0.5),
                                                        true},
                                           ValidityCase{"LongOne", Value::Long(1), true},
                                           ValidityCase{"Empty", Value(), false},
                                           ValidityCase{"Null", Value::Null(), false}),
                         [](const auto& test) { return test.param.label; });

// The validity is asked of the host afresh on every request.
TEST_F(LoadedComponentTest, StopSimulationValidityFollowsEachChangeOfTheValue) {
  std::vector<bool> validity;
  // Going 0.0, 2.5, then Integer 0 must give false, true, false; an answer kept from the first
  // request would give three falses.
  for (const Value& value : {Value::Double(0.0), Value::Double(2.5), Value::Integer(0)}) {
    host().values().set("simulation_value", value);
    validity.push_back(host().methodValidity("StopSimulation"));
  }
  EXPECT_EQ(validity, (std::vector<bool>{false, true, false}));
}

// StopSimulation: validity first (valid, the lookup, the comparison), then label and class.
TEST_F(LoadedComponentTest, StopSimulationAttributesStartWithItsValidity) {
  host().values().set("simulation_value", Value::Double(1.5));
  host().recorder().setEnabled(true);
  host().buildMethod("StopSimulation");
  std::vector<std::string> calls;
  for (const auto& call : host().recorder().calls()) {
    // Set calls are dropped because the clearing order has its own test; this keeps the list to
    // the validity and label steps.
    if (call.serial == 0 || call.operation == "IDDMethodClass.Set") continue;
    std::string line = call.operation;
    for (const auto& argument : call.arguments) {
      // A '#' argument is an object reference by serial, reduced to "#" so the list does not
      // depend on how many objects were made before.
      line += " " + (argument.starts_with('#') ? std::string("#") : argument);
    }
    calls.push_back(line);
  }
  // With 1.5 held, both SetValid calls carry True: the first comes before simulation_value is
  // looked up by item id through the kernel, the second after its value is read.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "IDDMethod.SetValid True",
                       "new",
                       "IDDItemId.Init \"simulation_value\" 0",
                       "IDDKernel.GetVariable #",
                       "IDDVariable.Value",
                       "IDDMethod.SetValid True",
                       "IDDMethod.Label \"Stop simulation|de|Simulation beenden\"",
                       "IDDMethod.Class",
                       "IDDMethod.Class",
                   }));
}

// The other four leave validity to the host object.
TEST_F(LoadedComponentTest, OtherMethodsKeepTheValidityTheObjectHas) {
  // Each method is set invalid and then valid, and after each build the host must report what was
  // set, so these builds must not overwrite validity.
  for (const std::string name : {"perform_reset_configuration", "perform_master_reset",
                                 "__ZEL__ResetCCFMethod", "header_status_update"}) {
    const auto method = host().method(name);
    for (const bool valid : {false, true}) {
      method->SetValid(toBoolean(valid));
      host().buildMethod(name);
      EXPECT_EQ(host().methodValidity(name), valid) << name;
    }
  }
}

}  // namespace
}  // namespace dd::testing
