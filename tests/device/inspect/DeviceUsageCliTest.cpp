// ddinspect's device commands used wrongly: a URL it cannot read, a device command without
// a device, and a device that is not there.

#include <gtest/gtest.h>

#include "DeviceInspector.hpp"
#include "TestNames.hpp"

namespace dd::testing {
namespace {

// The list of address forms printed after an address the inspector cannot read. Only the cases
// that fail on the form of the address expect it, after the specific message.
const std::string kForms =
    "write hart-ip://HOST[:PORT], hart-ip+udp://HOST[:PORT], "
    "hart-ips[+udp]://HOST[:PORT]?identity=ID&key-file=PATH or serial:PATH";
// Each case prefixes the command name, for example "read talks to a device: give --device URL".
const std::string kGiveDevice = "talks to a device: give --device URL";

// One case: the arguments, the exit code, and the pieces expected on stderr in order. Every case
// also expects empty stdout.
struct UsageCase {
  const char* label;
  std::vector<std::string> arguments;
  int exitCode;
  std::vector<std::string> err;
};

// Lets gtest print a case by its label rather than by its bytes.
void PrintTo(const UsageCase& c, std::ostream* out) {
  *out << c.label;
}

// The port of a transmitter that has gone: nothing listens there.
std::string goneTcp() {
  // The simulator in the inner block is destroyed at its closing brace, which frees the port.
  // timeout=100 and retries=0 keep the refused connection quick.
  std::uint16_t port = 0;
  {
    RunningSimulator gone;
    port = gone.tcpPort();
  }
  return "hart-ip://127.0.0.1:" + std::to_string(port) + "?timeout=100&retries=0";
}

// clang-format off
const UsageCase kUsageCases[] = {
    {"an unknown scheme", {"--device", "http://127.0.0.1", "identify"}, 2,
     {"unknown kind of device address", kForms}},
    {"a port out of range", {"--device", "hart-ip://127.0.0.1:70000", "read", "tag"}, 2,
     {"the port must be a number from 1 to 65535", kForms}},
    {"an unknown option", {"--device", "hart-ip://127.0.0.1?speed=9", "identify"}, 2,
     {"unknown option \"speed\"", kForms}},
    {"a serial URL without a port", {"--device", "serial:", "identify"}, 2, {"no serial port", kForms}},
    {"a malformed URL with show", {"--device", "hart-ip+udp://", "show", "tag"}, 2, {"no host", kForms}},
    {"a malformed URL with run", {"--device", "serial:/dev/null?address=64", "run", "perform_master_reset"}, 2,
     {"address must be 0 to 63"}},
    {"a malformed URL with watch", {"--device", "hart-ip://127.0.0.1?retries=11", "watch", "tag"}, 2,
     {"retries must be 0 to 10"}},
    {"a malformed URL with scan", {"--device", "hart-ip://127.0.0.1?timeout=5", "scan"}, 2,
     {"timeout must be 10 to 60000 milliseconds"}},
    {"identify without a device", {"identify"}, 2, {"identify " + kGiveDevice}},
    {"scan without a device", {"scan"}, 2, {"scan " + kGiveDevice}},
    {"read without a device", {"read", "tag"}, 2, {"read " + kGiveDevice}},
    {"write without a device", {"write", "tag=X"}, 2, {"write " + kGiveDevice}},
    {"watch without a device", {"watch", "tag"}, 2, {"watch " + kGiveDevice}},
    {"no variable, found before the device is reached", {"--device", "serial:/dev/no-such-modem", "read", "nope"}, 2,
     {"there is no variable \"nope\""}},
    {"no variable to watch, found before the device is reached", {"--device", "serial:/dev/no-such-modem", "watch", "nope"}, 2,
     {"there is no variable \"nope\""}},
    {"nothing at a serial path", {"--device", "serial:/dev/no-such-modem?timeout=100&retries=0", "identify"}, 1,
     {"serial /dev/no-such-modem: cannot open: No such file or directory"}},
};
// clang-format on

class DeviceUsageCliTest : public ::testing::TestWithParam<UsageCase> {};

// A usage mistake exits 2 and a missing device 1. In every case the message goes to stderr and
// stdout stays empty.
TEST_P(DeviceUsageCliTest, ExitsWithAClearMessage) {
  const auto& c = GetParam();
  const auto run = runInspector(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_TRUE(containsInOrder(run.err, c.err));
  EXPECT_EQ(run.out, "");
}

// Each case is named from its label through testName.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceUsageCliTest, ::testing::ValuesIn(kUsageCases),
                         [](const auto& p) { return testName(p.param.label); });

// Each command that reaches for the device says where it could not.
TEST(NothingListeningCliTest, EveryDeviceCommandFailsNamingTheLink) {
  const std::string url = goneTcp();
  const std::string udp = "hart-ip+udp" + url.substr(std::string("hart-ip").size());
  const std::vector<std::vector<std::string>> commands = {
      {"--device", url, "identify"},
      {"--device", url, "read", "sensor_value"},
      {"--device", url, "write", "tag=X"},
      {"--device", url, "show", "sensor_value"},
      {"--device", url, "menu", "Page_Devicedata_Online"},
      {"--device", url, "run", "perform_master_reset"},
      {"--device", url, "watch", "sensor_value", "--count", "2", "--interval", "0.05"},
      {"--device", udp, "identify"},
  };
  for (const auto& command : commands) {
    const auto run = runInspector(command);
    // command[1] is the URL and command[2] the subcommand, so a failure names which run it was.
    EXPECT_EQ(run.exitCode, 1) << command[1] << ' ' << command[2];
    EXPECT_TRUE(containsInOrder(run.err, {"127.0.0.1", "Connection refused"})) << command[2];
    EXPECT_EQ(run.out, "") << command[2];
  }
}

TEST(NothingListeningCliTest, AScanFindsNobody) {
  // The scan must exit 1, and its stderr must name polling address 0 along with the refusal.
  const auto run = runInspector({"--device", goneTcp(), "scan", "--last", "1", "--timeout", "100"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(containsInOrder(run.err, {"polling address 0", "Connection refused"}));
}

}  // namespace
}  // namespace dd::testing
