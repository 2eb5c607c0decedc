// ddinspect show and menu with --device: the current values come from the simulated
// transmitter, and each is asked for once in a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "DeviceInspector.hpp"
#include "TestNames.hpp"

namespace dd::testing {
namespace {

struct ViewCase {
  const char* label;
  std::vector<std::string> arguments;
  std::vector<std::string> withDevice;     // in this order on stdout
  std::vector<std::string> withoutDevice;  // the same lines without --device
};

void PrintTo(const ViewCase& c, std::ostream* out) {
  *out << c.label;
}

// The transmitter holds a tag, a final assembly number and a zero point of the test's own.
// clang-format off
const ViewCase kViewCases[] = {
    {"a text variable", {"show", "tag"},
     {"variable tag", "current value", " \"DEV-TAG1\"\n"}, {"current value", " Empty\n"}},
    {"a process value", {"show", "sensor_value"},
     {"variable sensor_value", "current value", " 7\n"}, {"current value", " Empty\n"}},
    {"a menu of display values", {"menu", "Page_Devicedata_Online"},
     {"Device data", "Tag [D]: \"DEV-TAG1\"", "Message [D]: \"SIMULATED TRANSMITTER\"",
      "Final asmbly num [D]: 424242", "Software rev [D]: 23", "Num req preams [D]: 5"},
     {"Tag [D]: (no value)", "Final asmbly num [D]: (no value)"}},
    {"another menu of display values", {"menu", "Page_Calibration_online"},
     {"Unit Zeropoint Ch1 [D]: 59", "Zeropoint Ch1 [D]: 7.25", "Time Ch1 [D]: \"09:41\""},
     {"Zeropoint Ch1 [D]: (no value)"}},
};
// clang-format on

class DeviceValuesCliTest : public ::testing::TestWithParam<ViewCase> {
 protected:
  DeviceValuesCliTest() {
    simulator.onDevice([](auto& device) {
      device.setValue("tag", Value::String("DEV-TAG1"));
      device.setValue("final_assembly_number", Value::Long(424242));
      device.setValue("zeroPointCH1", Value::Single(7.25f));
    });
  }
  RequestLog log;
  RunningSimulator simulator{RunningSimulator::steady(), log.serverOptions()};
};

TEST_P(DeviceValuesCliTest, ShowsTheDevicesValuesAskingForEachOnce) {
  const auto& c = GetParam();
  std::vector<std::string> arguments = {"--device", deviceUrl(simulator, Transport::Tcp)};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const auto run = runInspector(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, c.withDevice));

  const auto requests = log.requests();
  EXPECT_EQ(log.count(0), 1u) << "identified once";
  for (auto request = requests.begin(); request != requests.end(); ++request) {
    EXPECT_EQ(std::count(request + 1, requests.end(), *request), 0)
        << "command " << request->command << " asked twice with the same request";
  }

  const auto offline = runInspector(c.arguments);
  ASSERT_EQ(offline.exitCode, 0) << offline.err;
  EXPECT_TRUE(containsInOrder(offline.out, c.withoutDevice));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceValuesCliTest, ::testing::ValuesIn(kViewCases),
                         [](const auto& p) { return testName(p.param.label); });

TEST(DeviceValuesJsonCliTest, AVariablesValueIsTheDevicesOwn) {
  RunningSimulator simulator;
  // In percent of a range of its own, the process value is one no default gives.
  simulator.onDevice([](auto& device) {
    device.setValue("prime_unit", Value::Long(57));
    device.setValue("input_upper_value", Value::Single(10));
  });
  const auto run = runInspector(
      {"--json", "--device", deviceUrl(simulator, Transport::Serial), "show", "sensor_value"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out);
  const auto held = simulator.onDevice([](auto& device) { return device.value("sensor_value"); });
  ASSERT_TRUE(held.number().has_value());
  EXPECT_EQ(d["value"]["value"].get<double>(), *held.number());
  EXPECT_NE(*held.number(), 7.0);
}

}  // namespace
}  // namespace dd::testing
