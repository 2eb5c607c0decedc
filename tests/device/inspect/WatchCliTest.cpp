// ddinspect watch against the simulated transmitter: a timestamped line per reading, and a
// link that drops while it runs and comes back.

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "DeviceInspector.hpp"

namespace dd::testing {
namespace {

// A reading line: a UTC timestamp with milliseconds, two spaces, then name=value pairs in the same
// format read prints.
const std::regex kReading(
    R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z  sensor_value=7\.0000 pH  prime_unit=59 \(pH\))");

// std::getline drops each newline and adds no empty line after a final one.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class WatchCliTest : public ::testing::TestWithParam<Transport> {
 protected:
  RunningSimulator simulator;
};

TEST_P(WatchCliTest, PrintsTheCountOfTimestampedReadings) {
  const auto run =
      runInspector({"--device", deviceUrl(simulator, GetParam()), "watch", "sensor_value",
                    "prime_unit", "--count", "3", "--interval", "0.05"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, kReading)) << line;
  // Timestamps of one fixed format sort as text in time order, so a plain string comparison of the
  // first and third lines is enough.
  EXPECT_LT(lines[0], lines[2]) << "timestamps go forward";
}

INSTANTIATE_TEST_SUITE_P(Transports, WatchCliTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp, Transport::Serial),
                         [](const auto& p) { return transportName(p.param); });

TEST(WatchJsonCliTest, GivesProgramsOneDocumentALine) {
  RunningSimulator simulator;
  simulator.onDevice([](auto& device) { device.setValue("tag", Value::String("WATCHED")); });
  const auto run = runInspector({"--json", "--device", deviceUrl(simulator, Transport::Udp),
                                 "watch", "tag", "--count", "2", "--interval", "0.05"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  for (const auto& line : lines) {
    const auto reading = nlohmann::json::parse(line);
    EXPECT_EQ(reading["values"][0]["value"], "WATCHED");
    // Each JSON line lists the transaction that read tag, and that transaction's number must be
    // 13.
    EXPECT_EQ(reading["transactions"][0]["number"], 13);
    // The timestamp is a string in JSON mode, not a line prefix.
    EXPECT_TRUE(reading["time"].is_string());
  }
}

// The transmitter goes away while watch runs and comes back at the same port: watch says the
// link is lost, keeps trying, reads again once it is back, and ends on Ctrl-C.
TEST(WatchLinkCliTest, ShowsALostLinkAndReadsAgainOnceItIsBack) {
  // Held by pointer so the test can destroy it mid-run and start a new one.
  auto simulator = std::make_unique<RunningSimulator>();
  const std::uint16_t port = simulator->tcpPort();
  // A short timeout and no retries make the tool notice the lost link quickly.
  const std::string url = deviceUrl(*simulator, Transport::Tcp, "timeout=200&retries=0");
  // No --count, so watch keeps running until the test stops it.
  InspectorProcess watch({"--device", url, "watch", "sensor_value", "--interval", "0.05"});

  // An empty result means no line with that text was seen.
  EXPECT_NE(watch.lineWith("sensor_value=7.0000 pH"), "") << "no reading before the drop";
  // Destroying the simulator takes the transmitter away while watch still runs.
  simulator.reset();
  const std::string lost = watch.lineWith("link lost");
  EXPECT_NE(lost, "") << "no word of the lost link";
  EXPECT_NE(lost.find("trying again"), std::string::npos) << lost;

  // The new simulator reuses the old port so the URL watch already holds reaches it.
  auto ip = RunningSimulator::loopback();
  ip.port = port;
  simulator = std::make_unique<RunningSimulator>(RunningSimulator::steady(), ip);
  EXPECT_NE(watch.lineWith("sensor_value=7.0000 pH"), "") << "no reading after the link came back";
  // SIGINT is what Ctrl-C sends; watch must then end with exit code 0.
  EXPECT_EQ(watch.stop(SIGINT), 0);
}

}  // namespace
}  // namespace dd::testing
