#pragma once
// ddinspect talking to the simulated transmitter, as a person runs it: the URL of each way to
// reach the transmitter, the requests it received, and ddinspect left running (watch) with
// its output read line by line.

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RunInspector.hpp"
#include "SimulatorSupport.hpp"

namespace dd::testing {

/// Short waits: the simulated transmitter answers at once, and silence should not keep a
/// test long.
inline constexpr std::string_view kQuickLink = "timeout=300&retries=1";

/// The --device URL that reaches `simulator` over `transport` ("hart-ip://127.0.0.1:PORT",
/// "hart-ip+udp://...", "serial:/dev/pts/N"), with `options` as its query.
std::string deviceUrl(const RunningSimulator& simulator, Transport transport,
                      std::string_view options = kQuickLink);

/// The token-passing requests a simulator received over HART-IP, seen through its server's
/// tap (on the simulator's thread).
class RequestLog {
 public:
  struct Request {
    int command = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const Request&) const = default;
  };

  /// Options for a RunningSimulator at a free loopback port that record into this log.
  hart::HartIpServerOptions serverOptions();

  std::vector<Request> requests() const;
  /// How many requests carried `command`.
  std::size_t count(int command) const;
  void clear();

 private:
  void record(std::span<const std::uint8_t> message);

  mutable std::mutex mutex_;
  std::vector<Request> requests_;
};

/// ddinspect running in the background with its stdout in a pipe (stderr is discarded):
/// for commands that do not end by themselves.
class InspectorProcess {
 public:
  /// Starts `ddinspect --component <this build's component> arguments...`.
  explicit InspectorProcess(const std::vector<std::string>& arguments);
  ~InspectorProcess();
  InspectorProcess(const InspectorProcess&) = delete;
  InspectorProcess& operator=(const InspectorProcess&) = delete;

  /// The next line of stdout without its newline; empty once stdout has ended, or when no
  /// line came within `guardSeconds` (so that a fault cannot hang the test run).
  std::string nextLine(int guardSeconds = 20);
  /// Reads lines until one contains `text`; answers that line, or empty as nextLine does.
  std::string lineWith(std::string_view text, int guardSeconds = 20);
  /// Sends `signal` and waits for the program to end: its exit code, -1 when it did not
  /// exit normally.
  int stop(int signal);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace dd::testing
