// Every command of the description between a host and the simulated transmitter, over
// HART-IP (TCP and UDP) and a serial line: reads come back equal to the device's state,
// writes change it, and refused writes answer the response code the command lists.

#include <gtest/gtest.h>

#include <cmath>

#include "SimulatorSupport.hpp"

namespace dd::testing {
namespace {

class RoundTripTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    client_ = std::make_unique<DeviceClient>(openLink(simulator_, GetParam()));
    client_->identify();
  }

  DeviceClient& client() { return *client_; }
  RunningSimulator& simulator() { return simulator_; }

  Value onDevice(std::string_view name) {
    return simulator_.onDevice([&](pelora_sim::SimulatedDevice& d) { return d.value(name); });
  }

  device::CommandReply sent(std::string_view command, int transaction = 0,
                            const std::map<std::string, Value>& values = {}) {
    auto reply = client().send(command, transaction, values);
    if (!reply) {
      ADD_FAILURE() << command << " transaction " << transaction << ": " << reply.error().message;
      return {};
    }
    return std::move(*reply);
  }

  // Every variable of the reply equals the device's value after it answered.
  void expectReplyMatchesDevice(const device::CommandReply& reply, std::string_view command) {
    ASSERT_FALSE(reply.statusOnly) << command;
    ASSERT_EQ(reply.status.responseCode, 0) << command;
    for (const auto& item : reply.values) {
      if (item.name == "response_code" || item.name == "device_status") continue;
      EXPECT_TRUE(sameWireValue(item.value, onDevice(item.name)))
          << command << ": " << item.name << " came as "
          << (item.value.number() ? *item.value.number() : 0)
          << (item.value.text() ? *item.value.text() : "");
    }
  }

 private:
  RunningSimulator simulator_;
  std::unique_ptr<DeviceClient> client_;
};

TEST_P(RoundTripTest, EveryReadCommandAnswersTheDeviceState) {
  for (const auto& command : client().layouts().commands()) {
    if (command.operation == hart::Operation::kWrite || command.number == 38 ||
        command.number == 42)
      continue;
    for (const auto& transaction : command.transactions) {
      if (transaction.indexPosition) continue;  // transaction 1 of 144: every element below
      SCOPED_TRACE(command.name + " transaction " + std::to_string(transaction.number));
      // A request item (the tag of command 11) says what the device holds.
      std::map<std::string, Value> values;
      for (const auto& item : client().layouts().layout(command.name, transaction.number).request) {
        if (!item.isConstant()) values[item.name] = onDevice(item.name);
      }
      expectReplyMatchesDevice(sent(command.name, transaction.number, values), command.name);
    }
  }
}

TEST_P(RoundTripTest, EveryElementReadsThroughTheIndexTransaction) {
  const auto array = client().host().buildArray("variable_array");
  ASSERT_EQ(array->elements()->entries().size(), 44u);
  for (const auto& element : array->elements()->entries()) {
    const auto index = *element->index();
    SCOPED_TRACE("element " + std::to_string(index));
    const auto reply =
        sent("read_member_of_variable_array", 1,
             {{"variable_array_index", Value::Integer(static_cast<std::int16_t>(index))}});
    expectReplyMatchesDevice(reply, "read_member_of_variable_array");
    EXPECT_EQ(replyValue(reply, "variable_array_index")->number(), index);
    EXPECT_EQ(reply.values.back().name, (*element->itemId())->name());
  }
}

TEST_P(RoundTripTest, WritesChangeTheDeviceAndAreEchoed) {
  struct Write {
    std::string command;
    int transaction;
    std::map<std::string, Value> values;
  };
  const std::vector<Write> writes = {
      {"write_polling_address", 0, {{"polling_address", Value::Integer(3)}}},
      {"write_message", 0, {{"message", Value::String("CALIBRATED 2026-12-13")}}},
      {"write_tag_descriptor_date",
       0,
       {{"tag", Value::String("PH-0815")},
        {"descriptor", Value::String("BASIN 2 INLET")},
        {"date", Value::String("2026-12-13")}}},
      {"write_final_assembly_number", 0, {{"final_assembly_number", Value::Long(424242)}}},
      {"write_pv_damping_value", 0, {{"sensor_damping_value", Value::Single(5)}}},
      {"write_pv_range_values",
       0,
       {{"input_units", Value::Integer(59)},
        {"input_upper_value", Value::Single(12)},
        {"input_lower_value", Value::Single(2)}}},
      {"write_pv_units", 0, {{"prime_unit", Value::Integer(36)}}},
      {"write_number_of_response_preambles", 0, {{"response_preambles", Value::Integer(7)}}},
      {"write_member_of_variable_array",
       1,
       {{"variable_array_index", Value::Integer(33)}, {"manualhold", Value::Integer(1)}}},
      {"write_member_of_variable_array",
       1,
       {{"variable_array_index", Value::Integer(18)}, {"simulation_value", Value::Single(12.5)}}},
      {"write_member_of_variable_array",
       1,
       {{"variable_array_index", Value::Integer(113)}, {"lc2", Value::Integer(1)}}},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.command);
    const auto reply = sent(write.command, write.transaction, write.values);
    EXPECT_EQ(reply.status.responseCode, 0);
    for (const auto& [name, value] : write.values) {
      EXPECT_TRUE(sameWireValue(onDevice(name), value)) << name;
      EXPECT_TRUE(sameWireValue(*replyValue(reply, name), value)) << name;
    }
  }
}

TEST_P(RoundTripTest, EachFixedCodeTransactionWritesItsValue) {
  const auto& command = *client().layouts().command("write_member_of_variable_array");
  for (const auto& transaction : command.transactions) {
    if (!transaction.requestConstant) continue;
    const auto layout = client().layouts().layout(command.name, transaction.number);
    const std::string unit = layout.request[1].name;
    const std::string threshold = layout.request[2].name;
    SCOPED_TRACE(threshold);
    const auto reply = sent(command.name, transaction.number,
                            {{unit, onDevice(unit)}, {threshold, Value::Single(3.5)}});
    EXPECT_EQ(reply.status.responseCode, 0);
    EXPECT_TRUE(sameWireValue(onDevice(threshold), Value::Single(3.5)));
    EXPECT_TRUE(sameWireValue(*replyValue(reply, threshold), Value::Single(3.5)));
  }
  EXPECT_EQ(command.transactions.size(), 17u);
}

struct Refusal {
  std::string what;
  std::string command;
  int transaction;
  std::map<std::string, Value> values;
  int responseCode;
  bool stored;  // a warning stores the value
};

TEST_P(RoundTripTest, RefusedWritesAnswerTheListedCode) {
  const std::vector<Refusal> refusals = {
      {"polling address above 15",
       "write_polling_address",
       0,
       {{"polling_address", Value::Integer(16)}},
       2,
       false},
      {"damping above 60 s",
       "write_pv_damping_value",
       0,
       {{"sensor_damping_value", Value::Single(61)}},
       3,
       false},
      {"negative damping",
       "write_pv_damping_value",
       0,
       {{"sensor_damping_value", Value::Single(-1)}},
       4,
       false},
      {"damping in tenths",
       "write_pv_damping_value",
       0,
       {{"sensor_damping_value", Value::Single(2.4f)}},
       8,
       true},
      {"range in another unit",
       "write_pv_range_values",
       0,
       {{"input_units", Value::Integer(36)},
        {"input_upper_value", Value::Single(12)},
        {"input_lower_value", Value::Single(2)}},
       2,
       false},
      {"lower range value above the sensor",
       "write_pv_range_values",
       0,
       {{"input_units", Value::Integer(59)},
        {"input_upper_value", Value::Single(14)},
        {"input_lower_value", Value::Single(17)}},
       9,
       false},
      {"lower range value below the sensor",
       "write_pv_range_values",
       0,
       {{"input_units", Value::Integer(59)},
        {"input_upper_value", Value::Single(14)},
        {"input_lower_value", Value::Single(-3)}},
       10,
       false},
      {"upper range value above the sensor",
       "write_pv_range_values",
       0,
       {{"input_units", Value::Integer(59)},
        {"input_upper_value", Value::Single(17)},
        {"input_lower_value", Value::Single(0)}},
       11,
       false},
      {"upper range value below the sensor",
       "write_pv_range_values",
       0,
       {{"input_units", Value::Integer(59)},
        {"input_upper_value", Value::Single(-3)},
        {"input_lower_value", Value::Single(0)}},
       12,
       false},
      {"both range values outside the sensor",
       "write_pv_range_values",
       0,
       {{"input_units", Value::Integer(59)},
        {"input_upper_value", Value::Single(20)},
        {"input_lower_value", Value::Single(-5)}},
       13,
       false},
      {"span below the minimum",
       "write_pv_range_values",
       0,
       {{"input_units", Value::Integer(59)},
        {"input_upper_value", Value::Single(7.5f)},
        {"input_lower_value", Value::Single(7)}},
       14,
       true},
      {"a unit the primary variable has not",
       "write_pv_units",
       0,
       {{"prime_unit", Value::Integer(60)}},
       2,
       false},
      {"too many preambles",
       "write_number_of_response_preambles",
       0,
       {{"response_preambles", Value::Integer(21)}},
       3,
       false},
      {"too few preambles",
       "write_number_of_response_preambles",
       0,
       {{"response_preambles", Value::Integer(4)}},
       4,
       false},
      {"a simulated current between the pairs",
       "write_member_of_variable_array",
       1,
       {{"variable_array_index", Value::Integer(18)}, {"simulation_value", Value::Single(1)}},
       4,
       false},
      {"a simulated current above 22 mA",
       "write_member_of_variable_array",
       1,
       {{"variable_array_index", Value::Integer(18)}, {"simulation_value", Value::Single(23)}},
       3,
       false},
      {"a read-only element",
       "write_member_of_variable_array",
       1,
       {{"variable_array_index", Value::Integer(34)}, {"version", Value::Integer(0)}},
       2,
       false},
      {"an alarm threshold above its pH range",
       "write_member_of_variable_array",
       3,
       {{"unitLC1", Value::Integer(59)}, {"lc1AlarmThreshold", Value::Single(17)}},
       3,
       false},
      {"an alarm threshold below its pH range",
       "write_member_of_variable_array",
       3,
       {{"unitLC1", Value::Integer(59)}, {"lc1AlarmThreshold", Value::Single(-3)}},
       4,
       false},
      {"a threshold in another unit",
       "write_member_of_variable_array",
       8,
       {{"unitLC1", Value::Integer(36)}, {"lc1OffThreshold", Value::Single(100)}},
       2,
       false},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    std::map<std::string, Value> before;
    for (const auto& [name, value] : refusal.values) before[name] = onDevice(name);
    const auto reply = sent(refusal.command, refusal.transaction, refusal.values);
    EXPECT_EQ(reply.status.responseCode, refusal.responseCode);
    ASSERT_NE(reply.responseCode, nullptr) << "the command lists the code";
    EXPECT_EQ(reply.statusOnly, !refusal.stored) << "errors come with status alone";
    if (refusal.stored) continue;
    for (const auto& [name, value] : before) {
      if (name == "variable_array_index") continue;
      EXPECT_TRUE(sameWireValue(onDevice(name), value)) << name << " changed";
    }
  }
  // The device stored the nearest it keeps, and answers it.
  EXPECT_TRUE(sameWireValue(onDevice("sensor_damping_value"), Value::Single(2)));
}

TEST_P(RoundTripTest, WriteProtectRefusesEveryWriteAndTheFlagReset) {
  simulator().onDevice([](pelora_sim::SimulatedDevice& d) {
    d.setValue("write_protect", Value::Integer(1));
    return 0;
  });
  for (const auto& command : client().layouts().commands()) {
    if (command.operation != hart::Operation::kWrite && command.number != 38) continue;
    if (!command.responseCode(7)) continue;
    SCOPED_TRACE(command.name);
    const int transaction = command.transactions.back().number;
    std::map<std::string, Value> values;
    for (const auto& item : client().layouts().layout(command.name, transaction).request) {
      if (!item.isConstant()) values[item.name] = onDevice(item.name);
    }
    const auto reply = sent(command.name, transaction, values);
    EXPECT_EQ(reply.status.responseCode, 7);
    EXPECT_EQ(reply.values.size(), 2u) << "an error comes with the status alone";
  }
}

TEST_P(RoundTripTest, ShortRequestsAndUnknownCommands) {
  hart::Frame request;
  request.address = client().address;
  request.command = 18;
  request.data = {0x01, 0x02, 0x03};
  auto reply = client().link().transact(request);
  ASSERT_TRUE(reply) << reply.error().message;
  ASSERT_EQ(reply->data.size(), 2u);
  EXPECT_EQ(reply->data[0], 5) << "too few data bytes";

  // An index that selects no element: the host cannot even lay such a request out.
  request.command = 145;
  request.data = {0x00, 251, 0x00, 0x00, 0x00, 0x00};
  reply = client().link().transact(request);
  ASSERT_TRUE(reply) << reply.error().message;
  ASSERT_EQ(reply->data.size(), 2u);
  EXPECT_EQ(reply->data[0], 2) << "invalid selection";

  request.command = 200;
  request.data.clear();
  reply = client().link().transact(request);
  ASSERT_TRUE(reply) << reply.error().message;
  ASSERT_EQ(reply->data.size(), 2u);
  EXPECT_EQ(reply->data[0], 64) << "command not implemented";
}

TEST_P(RoundTripTest, DeviceStatusFollowsTheDevice) {
  namespace bit = hart::device_status;
  // identify() took the first reply after power-up, which carried the cold start.
  auto status = sent("read_pv").status.deviceStatus;
  EXPECT_EQ(status & bit::kColdStart, 0);
  EXPECT_EQ(status & bit::kConfigurationChanged, 0);

  sent("write_member_of_variable_array", 1,
       {{"variable_array_index", Value::Integer(18)}, {"simulation_value", Value::Single(12.5)}});
  const auto current = sent("read_pv_current_and_percent_range");
  EXPECT_NE(current.status.deviceStatus & bit::kConfigurationChanged, 0);
  EXPECT_NE(current.status.deviceStatus & bit::kLoopCurrentFixed, 0);
  EXPECT_TRUE(sameWireValue(*replyValue(current, "analog_value"), Value::Single(12.5)));

  sent("reset_configuration_change_flag");
  status = sent("read_pv").status.deviceStatus;
  EXPECT_EQ(status & bit::kConfigurationChanged, 0);

  sent("perform_master_reset_42");
  const auto afterReset = sent("read_pv_current_and_percent_range");
  EXPECT_NE(afterReset.status.deviceStatus & bit::kColdStart, 0);
  EXPECT_EQ(afterReset.status.deviceStatus & bit::kLoopCurrentFixed, 0) << "simulation ended";
  EXPECT_TRUE(sameWireValue(onDevice("simulation_value"), Value::Single(0)));
}

INSTANTIATE_TEST_SUITE_P(Links, RoundTripTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp, Transport::Serial),
                         [](const auto& test) { return transportName(test.param); });

}  // namespace
}  // namespace dd::testing
