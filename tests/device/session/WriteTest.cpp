// Writing through the session: every variable a write command carries takes a valid value
// and the device holds it; values the variable does not take, variables nothing writes and
// texts that do not fit are refused before anything is sent; the device's own refusals come
// back in the reply, with the value stored after a warning and not after an error; the
// other items of a request are read first when the host holds none.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "SessionSupport.hpp"
#include "hostmodel/TypeCode.hpp"

namespace dd::testing {
namespace {

using ::testing::HasSubstr;

// The device's own commands write only what a variable's handling lets a host write.
constexpr int kFirstDeviceSpecificCommand = 128;

// Host variable type codes.
using dd::TypeCode::kAscii;
using dd::TypeCode::kBitEnumerated;
using dd::TypeCode::kDate;
using dd::TypeCode::kDouble;
using dd::TypeCode::kEnumerated;
using dd::TypeCode::kFloat;
using dd::TypeCode::kPackedAscii;
using dd::TypeCode::kUnsignedInteger;

// The variables a write command's request carries for a host to write: no constants, no
// INFO or INDEX items, and on the device's own commands only what the handling allows.
std::vector<std::string> writableVariables(device::CommandLayouts& layouts) {
  auto& host = layouts.host();
  std::vector<std::string> names;
  const auto add = [&](const device::CommandSummary& command, int transaction) {
    for (const auto& item : layouts.layout(command.name, transaction).request) {
      if (item.isConstant() || item.info || item.index) continue;
      if (command.number >= kFirstDeviceSpecificCommand &&
          !host.buildVariable(item.name)->handling(host::Variable::kWrite).value_or(true)) {
        continue;
      }
      if (std::find(names.begin(), names.end(), item.name) == names.end()) {
        names.push_back(item.name);
      }
    }
  };
  for (const auto& command : layouts.commands()) {
    if (command.operation != hart::Operation::kWrite) continue;
    for (const auto& transaction : command.transactions) {
      if (!transaction.indexPosition) {
        add(command, transaction.number);
        continue;
      }
      const std::vector<Value> indexes =
          host.buildVariableType(transaction.indexVariable)->type()->indexValues()->entries();
      for (const auto& index : indexes) {
        host.values().set(transaction.indexVariable, index);
        add(command, transaction.number);
      }
      host.values().erase(transaction.indexVariable);
    }
  }
  return names;
}

struct Bounds {
  double low;
  double high;
};

// The device's limits beyond the description: the damping in whole seconds up to 60, 5 to
// 20 response preambles, and range values within the sensor limits, the lower one in the
// lower half and the upper one in the upper half so that they span more than the minimum
// whichever is written first.
std::optional<Bounds> deviceLimits(host::ReferenceHost& host, std::string_view name) {
  const auto number = [&](std::string_view held) {
    return host.values().get(held).number().value_or(std::nan(""));
  };
  if (name == "sensor_damping_value") return Bounds{0, 60};
  if (name == "response_preambles") return Bounds{5, 20};
  const double middle = (number("sensor_lower_limit") + number("sensor_upper_limit")) / 2;
  const double span = number("sensor_minimum_span");
  if (name == "input_lower_value") return Bounds{number("sensor_lower_limit"), middle - span};
  if (name == "input_upper_value") return Bounds{middle + span, number("sensor_upper_limit")};
  return std::nullopt;
}

// The widest range pair the variable gives; an unsigned number starts at 0.
std::optional<Bounds> describedRange(const host::VarType& type) {
  std::optional<Bounds> widest;
  std::map<std::int32_t, Bounds> pairs;
  const double none = std::nan("");
  const double unsignedLow = type.code() == kUnsignedInteger ? 0.0 : none;
  for (const auto& [pair, bound] : type.minValues()) pairs[pair] = {*bound.number(), none};
  for (const auto& [pair, bound] : type.maxValues()) {
    pairs.try_emplace(pair, Bounds{unsignedLow, none}).first->second.high = *bound.number();
  }
  for (const auto& [pair, bounds] : pairs) {
    if (std::isnan(bounds.low) || std::isnan(bounds.high)) continue;
    if (!widest || bounds.high - bounds.low > widest->high - widest->low) widest = bounds;
  }
  return widest;
}

// A value the variable takes that differs from the current one where it can: another entry,
// the middle of its range (a quarter into it when the middle is the current value), a text
// of its full size, another date.
std::optional<Value> validValue(host::ReferenceHost& host, const std::string& name) {
  const Value current = host.values().get(name);
  const auto variable = host.buildVariable(name);
  const auto& type = *variable->type();
  const std::int32_t code = type.code().value_or(-1);
  if (code == kEnumerated) {
    const auto& entries = type.enumerations();
    if (entries.empty()) return std::nullopt;
    for (const auto& entry : entries) {
      if (entry.value != current.number()) return Value::Long(entry.value);
    }
    return Value::Long(entries.front().value);
  }
  if (code == kBitEnumerated) {
    if (type.bitEnumerations().empty()) return std::nullopt;
    return Value::Long(type.bitEnumerations().front().mask);
  }
  if (code == kAscii || code == kPackedAscii) {
    std::string text = name + " written by the session 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    text.resize(static_cast<std::size_t>(type.size().value_or(1)), '-');
    if (text.back() == ' ') text.back() = '-';  // trailing spaces do not travel
    return Value::String(text);
  }
  if (code == kDate) {
    return Value::String(current == Value::String("2027-03-15") ? "2027-04-16" : "2027-03-15");
  }
  auto bounds = deviceLimits(host, name);
  if (!bounds) bounds = describedRange(type);
  const bool whole = code != kFloat && code != kDouble;
  const auto shaped = [&](double number) {
    if (whole) return Value::Long(static_cast<std::int32_t>(std::round(number)));
    return code == kFloat ? Value::Single(static_cast<float>(number)) : Value::Double(number);
  };
  if (!bounds) return shaped(current.number().value_or(0) + 1);
  const Value middle = shaped((bounds->low + bounds->high) / 2);
  if (!sameWireValue(middle, current)) return middle;
  return shaped(bounds->low + (bounds->high - bounds->low) / 4);
}

class WriteTest : public SessionTest {
 protected:
  void SetUp() override { session().identify(); }
};

TEST_P(WriteTest, EveryWritableVariableTakesAValidValue) {
  // An edition with a cleaning unit, so that its program offers choices.
  setOnDevice("version", Value::Long(1));
  session().read(device::readableVariables(session().layouts()));

  const std::vector<std::string> names = writableVariables(session().layouts());
  EXPECT_EQ(names.size(), 43u);
  for (const char* name : {"tag", "polling_address", "prime_unit", "input_lower_value",
                           "simulation_value", "manualhold", "lc5", "setpoint", "lc5OnThreshold"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  for (const char* name : {"hold_status", "version", "setpointunit", "unitLC3", "input_units",
                           "variable_array_index", "sensor_upper_limit"}) {
    EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
  }

  for (const auto& name : names) {
    const auto value = validValue(host(), name);
    ASSERT_TRUE(value.has_value()) << name << " offers no value to write";
    SCOPED_TRACE(name + " = " + shown(*value));
    EXPECT_FALSE(sameWireValue(onDevice(name), *value)) << "a write that changes nothing";
    const auto outcome = session().write(name, *value);
    EXPECT_EQ(outcome.reply.status.responseCode, 0);
    EXPECT_TRUE(outcome.readsFirst.empty()) << "the host held every other item";
    ASSERT_TRUE(outcome.answered.has_value());
    EXPECT_TRUE(sameWireValue(*outcome.answered, *value)) << shown(*outcome.answered);
    EXPECT_TRUE(sameWireValue(onDevice(name), *value)) << shown(onDevice(name));
    EXPECT_TRUE(sameWireValue(host().values().get(name), *value));
  }
}

struct Refusal {
  std::string what;
  std::string name;
  Value value;
  std::vector<std::string> says;
};

TEST_P(WriteTest, ValuesTheHostCannotSendAreRefusedBeforeSending) {
  // Nothing else is held: a write that got past its checks would read its other items.
  const std::vector<Refusal> refusals = {
      {"above the range",
       "setpoint",
       Value::Single(17),
       {"setpoint: 17 is above the range -2 to 16"}},
      {"between two ranges",
       "simulation_value",
       Value::Single(1),
       {"1 is outside the ranges 0 to 0 or 2 to 22"}},
      {"a polling address above 15",
       "polling_address",
       Value::Integer(16),
       {"polling_address: 16 is above the most allowed, 15"}},
      {"not an entry", "manualhold", Value::Integer(5), {"5 is not one of 0, 1"}},
      {"an enumeration without choices in this edition",
       "dravActiveProg",
       Value::Integer(1),
       {"offers no choice now"}},
      {"a read-only member of the array",
       "hold_status",
       Value::Integer(1),
       {"hold_status is read-only"}},
      {"a read-only unit of a fixed-code transaction",
       "unitLC3",
       Value::Integer(59),
       {"unitLC3 is read-only"}},
      {"a value no command writes",
       "sensor_value",
       Value::Single(7),
       {"no write command carries sensor_value"}},
      {"a variable the host keeps for itself",
       "header_state",
       Value::Integer(0),
       {"no write command carries header_state"}},
      {"no variable at all", "no_such_variable", Value::Integer(0), {"no_such_variable"}},
      {"a tag longer than 8 characters",
       "tag",
       Value::String("PH-4711-B2"),
       {"tag: ", "at most 8"}},
      {"a character packed text cannot carry",
       "descriptor",
       Value::String("PH~7"),
       {"descriptor: ", "cannot be sent"}},
      {"a day the calendar does not have",
       "date",
       Value::String("2026-02-30"),
       {"date: ", "not a calendar day"}},
      {"not a date", "date", Value::String("13.12.2026"), {"date: ", "YYYY-MM-DD"}},
      {"a number for a text", "message", Value::Single(3), {"message: ", "cannot be sent"}},
  };
  // The edition alone is held, so that the cleaning unit's program is judged by the
  // choices this device offers (none).
  session().read({"version"});
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    const std::size_t before = session().transactions();
    try {
      session().write(refusal.name, refusal.value);
      ADD_FAILURE() << refusal.name << " was written";
    } catch (const device::RequestRefused& e) {
      for (const auto& part : refusal.says) EXPECT_THAT(e.what(), HasSubstr(part));
    }
    EXPECT_EQ(session().transactions(), before);
  }
  const auto last = simulator().onDevice(
      [](pelora_sim::SimulatedDevice& device) { return device.lastExchange(); });
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->command, 144) << "only the read of the edition reached the device";
}

struct ReadFirst {
  std::string name;
  Value value;
  std::string command;
  int transaction;
  /// The commands of the reads made first, and the variables they fetch for the request.
  std::vector<int> reads;
  std::vector<std::string> fetched;
};

TEST_P(WriteTest, OtherRequestItemsAreReadFirstWhenTheHostHoldsNone) {
  const std::vector<ReadFirst> cases = {
      {"tag",
       Value::String("PH-0815"),
       "write_tag_descriptor_date",
       0,
       {13},
       {"descriptor", "date"}},
      {"input_upper_value",
       Value::Single(12),
       "write_pv_range_values",
       0,
       {15},
       {"input_units", "input_lower_value"}},
      {"lc3OffThreshold",
       Value::Single(3.5f),
       "write_member_of_variable_array",
       10,
       {144},
       {"unitLC3"}},
      {"setpoint",
       Value::Single(6.5f),
       "write_member_of_variable_array",
       2,
       {144},
       {"setpointunit"}},
      {"simulation_value", Value::Single(12.5f), "write_member_of_variable_array", 1, {}, {}},
      {"message", Value::String("READ NOTHING FIRST"), "write_message", 0, {}, {}},
      // Held now: nothing is read again.
      {"tag", Value::String("PH-0816"), "write_tag_descriptor_date", 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, Value> others;
    for (const auto& name : c.fetched) others[name] = onDevice(name);
    const std::size_t before = session().transactions();

    const auto outcome = session().write(c.name, c.value);

    EXPECT_EQ(outcome.command, c.command);
    EXPECT_EQ(outcome.transaction, c.transaction);
    std::vector<int> reads;
    std::vector<std::string> fetched;
    for (const auto& step : outcome.readsFirst) {
      reads.push_back(step.read.number);
      fetched.insert(fetched.end(), step.read.carries.begin(), step.read.carries.end());
    }
    EXPECT_EQ(reads, c.reads);
    EXPECT_THAT(fetched, ::testing::UnorderedElementsAreArray(c.fetched));
    EXPECT_EQ(session().transactions() - before, c.reads.size() + 1);
    EXPECT_EQ(outcome.reply.status.responseCode, 0);
    EXPECT_TRUE(sameWireValue(onDevice(c.name), c.value));
    // The other items went out as the device held them.
    for (const auto& [name, value] : others) {
      EXPECT_TRUE(sameWireValue(onDevice(name), value)) << name;
      EXPECT_TRUE(sameWireValue(host().values().get(name), value)) << name;
    }
  }
}

struct DeviceRefusal {
  std::string what;
  std::map<std::string, Value> onDevice;
  std::string name;
  Value value;
  int responseCode;
  /// A warning: the device stores this value; an error: it keeps the one it had.
  std::optional<Value> stored;
};

TEST_P(WriteTest, TheDevicesRefusalsComeBackInTheReply) {
  const std::vector<DeviceRefusal> refusals = {
      {"write protected",
       {{"write_protect", Value::Long(1)}},
       "message",
       Value::String("NOT WRITTEN"),
       7,
       std::nullopt},
      {"write protected, a command of the device's own",
       {{"write_protect", Value::Long(1)}},
       "setpoint",
       Value::Single(6.5f),
       7,
       std::nullopt},
      {"damping in tenths", {}, "sensor_damping_value", Value::Single(2.4f), 8, Value::Single(2)},
      {"damping above 60 s", {}, "sensor_damping_value", Value::Single(61), 3, std::nullopt},
      {"negative damping", {}, "sensor_damping_value", Value::Single(-1), 4, std::nullopt},
      {"too many preambles", {}, "response_preambles", Value::Integer(21), 3, std::nullopt},
      {"too few preambles", {}, "response_preambles", Value::Integer(4), 4, std::nullopt},
      {"lower range value above the sensor",
       {},
       "input_lower_value",
       Value::Single(17),
       9,
       std::nullopt},
      {"upper range value below the sensor",
       {},
       "input_upper_value",
       Value::Single(-3),
       12,
       std::nullopt},
      {"span too small", {}, "input_upper_value", Value::Single(0.5f), 14, Value::Single(0.5f)},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    // A device of its own for each, as it comes from the factory.
    RunningSimulator device;
    HostWithSession client(openLink(device, GetParam()));
    client.session().identify();
    for (const auto& preset : refusal.onDevice) {
      device.onDevice(
          [&](pelora_sim::SimulatedDevice& d) { d.setValue(preset.first, preset.second); });
    }
    const Value before = deviceValue(device, refusal.name);

    const auto outcome = client.session().write(refusal.name, refusal.value);

    EXPECT_EQ(outcome.reply.status.responseCode, refusal.responseCode);
    ASSERT_NE(outcome.reply.responseCode, nullptr) << "the command lists the code";
    EXPECT_EQ(outcome.reply.responseCode->value, refusal.responseCode);
    const Value now = deviceValue(device, refusal.name);
    const auto& held = client.host().values();
    if (refusal.stored) {
      EXPECT_TRUE(device::isWarning(outcome.reply.responseCode->type));
      ASSERT_TRUE(outcome.answered.has_value());
      EXPECT_TRUE(sameWireValue(*outcome.answered, *refusal.stored)) << shown(*outcome.answered);
      EXPECT_TRUE(sameWireValue(now, *refusal.stored)) << shown(now);
      EXPECT_TRUE(sameWireValue(held.get(refusal.name), *refusal.stored));
    } else {
      EXPECT_TRUE(device::isError(outcome.reply.responseCode->type));
      EXPECT_FALSE(outcome.answered.has_value());
      EXPECT_TRUE(outcome.reply.statusOnly);
      EXPECT_TRUE(sameWireValue(now, before)) << shown(now);
      EXPECT_TRUE(!held.contains(refusal.name) || sameWireValue(held.get(refusal.name), before))
          << "the host holds " << shown(held.get(refusal.name));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, WriteTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp, Transport::Serial),
                         transportParamName);

}  // namespace
}  // namespace dd::testing
