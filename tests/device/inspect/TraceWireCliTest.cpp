// ddinspect --trace-wire: every telegram to and from the device on stderr, in the form decode
// reads back, over each way of reaching the transmitter.

#include <gtest/gtest.h>

#include <sstream>

#include "DeviceInspector.hpp"
#include "TestNames.hpp"

namespace dd::testing {
namespace {

// The lines of `text` that hold `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  // Each matching line is kept once, however often `part` occurs in it.
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

class TraceWireCliTest : public ::testing::TestWithParam<Transport> {
 protected:
  RunningSimulator simulator{RunningSimulator::steady()};
};

TEST_P(TraceWireCliTest, TheTraceDecodesBackToTheExchange) {
  const std::string url = deviceUrl(simulator, GetParam());
  const auto read = runInspector({"--device", url, "--trace-wire", "read", "sensor_value"});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  // The values still go to stdout alone.
  EXPECT_TRUE(containsInOrder(read.out, {"sensor_value  7.0000 pH"})) << read.out;
  // Trace lines start with "# sent", so finding none on stdout shows the trace goes only to
  // stderr.
  EXPECT_EQ(read.out.find("# sent"), std::string::npos) << read.out;
  // Command 0, then command 1, each asked and answered.
  EXPECT_EQ(linesWith(read.err, "  # sent to " + url).size(), 2u) << read.err;
  EXPECT_EQ(linesWith(read.err, "  # received from " + url).size(), 2u) << read.err;

  // The whole of stderr goes to decode on stdin, so decode must accept the trace exactly as
  // written.
  const auto decoded = runInspector({"decode", "--stdin"}, read.err);
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err << "\n" << read.err;
  // Requests and replies must decode in exchange order, down to the value inside the command 1
  // reply.
  EXPECT_TRUE(containsInOrder(
      decoded.out, {"request (STX), command 0 read_unique_identifier",
                    "reply (ACK), command 0 read_unique_identifier", "request", "command 1 read_pv",
                    "reply (ACK), command 1 read_pv", "sensor_value", "7.0000 pH"}))
      << decoded.out;
}

INSTANTIATE_TEST_SUITE_P(Transports, TraceWireCliTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp, Transport::Serial),
                         [](const auto& p) { return transportName(p.param); });

// Over TCP the session's open and close are traced as well, each as a "# sent" or "# received"
// line.
TEST(TraceWireCliTest, HartIpSessionMessagesAreComments) {
  RunningSimulator simulator{RunningSimulator::steady()};
  const auto run =
      runInspector({"--device", deviceUrl(simulator, Transport::Tcp), "--trace-wire", "identify"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Only the close request's description is checked; its bytes after the colon are not.
  EXPECT_TRUE(
      containsInOrder(run.err, {"# sent to ", ": HART-IP session initiate request: 01 00 00",
                                "# received from ", ": HART-IP session initiate response: 01 01 00",
                                "# sent to ", ": HART-IP session close request: "}))
      << run.err;
}

}  // namespace
}  // namespace dd::testing
