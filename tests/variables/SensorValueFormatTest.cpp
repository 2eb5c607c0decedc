// The display format of sensor_value follows its own current value: a chain of thresholds
// evaluated top-down on every build, the value read anew for every threshold tried. Values
// of every kind the host may hold are compared by the value type's rules.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "LoadedComponent.hpp"
#include "VariableState.hpp"

namespace dd::testing {
namespace {

struct FormatCase {
  Value value;
  std::string_view format;
  std::size_t reads;  // thresholds tried until one holds (10 when none does)
};

// clang-format off
const FormatCase kCases[] = {
    {Value::Integer(10000), "10.2f", 1},
    {Value::Long(20000),    "10.2f", 1},
    {Value::Integer(9999),  "10.2f", 2},
    {Value::Integer(1000),  "10.2f", 2},
    {Value::Double(999.99), "6.2f",  4},  // past the step that can never be chosen
    {Value::Integer(150),   "6.2f",  4},
    {Value::Byte(100),      "6.2f",  4},
    {Value::Double(99.9),   "6.3f",  5},
    {Value::Integer(50),    "6.3f",  5},
    {Value::Integer(10),    "6.3f",  5},
    {Value::Double(9.99),   "6.4f",  6},
    {Value::Integer(5),     "6.4f",  6},
    {Value::Integer(1),     "6.4f",  6},  // no step at 1
    {Value::Double(0.1),    "6.4f",  6},
    {Value::Double(0.05),   "7.5f",  7},
    {Value::Double(0.01),   "7.5f",  7},
    {Value::Double(0.005),  "8.6f",  8},
    {Value::Double(0.001),  "8.6f",  8},
    {Value::Double(0.0005), "9.7f",  9},
    {Value::Double(0.0001), "9.7f",  9},
    {Value::Double(5e-5),   "10.8f", 10},
    {Value::Integer(0),     "10.8f", 10},
    {Value(),               "10.8f", 10},  // Empty counts as 0
    {Value::Bool(false),    "10.8f", 10},
    {Value::Integer(-1),    "7.4f",  10},
    {Value::Double(-1e-9),  "7.4f",  10},
    {Value::Bool(true),     "7.4f",  10},  // True is -1
    {Value::Null(),         "7.4f",  10},  // no comparison with Null holds
    {Value::String("12.5"), "10.2f", 1},   // a text is greater than any number
    {Value::String(""),     "10.2f", 1},
};
// clang-format on

// One host for all cases: each build evaluates the chain again with the value it holds now.
TEST_F(PreparedComponentTest, SensorValueDisplayFormatFollowsItsCurrentValue) {
  for (const auto& [value, format, reads] : kCases) {
    SCOPED_TRACE(host::displayText(value));
    host().values().set("sensor_value", value);
    host().recorder().clear();
    host().recorder().setEnabled(true);
    const auto variable = host().buildVariable("sensor_value");
    host().recorder().setEnabled(false);

    EXPECT_EQ(variable->type()->displayFormat(), std::string(format));
    EXPECT_EQ(variable->type()->editFormat(), "%G");
    const auto calls = callLines(host().recorder());
    EXPECT_EQ(countLines(calls, "IDDItemId.Init(\"sensor_value\", 0)"), reads);
    EXPECT_EQ(countLines(calls, "IDDVariable.Value()"), reads);
    EXPECT_EQ(countLines(calls, "IDDVarType.SetDisplayFormat("), 2u)
        << "the default, then the choice";
    EXPECT_EQ(calls.back(), "# IDDVarType.SetDisplayFormat(\"" + std::string(format) + "\")");
  }
}

}  // namespace
}  // namespace dd::testing
