// Reading the whole transmitter over a serial line paced as a 1200 bit/s HART modem, against
// the line's own floor: the characters of every request and reply the read put on the line,
// preambles included, at 11 bits each, and the device's turnaround before each reply. On a
// modem the transactions are what a user waits for; this says how close to the line's time
// the host gets. A read takes seconds: one is measured, after one that makes its plan.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BuiltFiles.hpp"
#include "SimulatorSupport.hpp"
#include "device/DeviceSession.hpp"
#include "device/ReadPlan.hpp"
#include "hart/LineTiming.hpp"
#include "hart/Link.hpp"
#include "hart/Servers.hpp"
#include "host/ReferenceHost.hpp"

namespace {

namespace hart = dd::hart;
using dd::testing::RunningSimulator;

// What each end put on the line, from its tap: the host's requests and the device's
// replies, as telegrams with their preambles. The device's tap runs on its own thread.
struct LineTally {
  hart::Tap tapOf(std::atomic<std::size_t>& telegrams, std::atomic<std::size_t>& characters) {
    return
        [&telegrams, &characters](hart::Direction direction, std::span<const std::uint8_t> bytes) {
          if (direction != hart::Direction::Sent) return;
          ++telegrams;
          characters += bytes.size();
        };
  }
  void reset() {
    requests = 0;
    requestCharacters = 0;
    replies = 0;
    replyCharacters = 0;
  }
  // The time the line itself takes: every character at 11 bits, and a turnaround a reply.
  std::chrono::nanoseconds floor(const hart::LinePacing& pacing) const {
    return hart::lineTime(requestCharacters + replyCharacters, pacing.bitRate) +
           static_cast<long>(replies.load()) * std::chrono::nanoseconds(pacing.turnaround);
  }

  std::atomic<std::size_t> requests{0};
  std::atomic<std::size_t> requestCharacters{0};
  std::atomic<std::size_t> replies{0};
  std::atomic<std::size_t> replyCharacters{0};
};

// Every readable variable in one DeviceSession::read over the paced pseudo-terminal.
void BM_ReadEveryVariableOverModem(benchmark::State& state) {
  const hart::LinePacing pacing;  // 1200 bit/s, the device's turnaround
  LineTally tally;
  hart::SerialServerOptions serial;
  serial.pacing = pacing;
  serial.tap = tally.tapOf(tally.replies, tally.replyCharacters);
  RunningSimulator simulator(RunningSimulator::steady(), RunningSimulator::loopback(), serial);

  // A host with the link's own timeouts, as it talks to a real modem.
  auto host = dd::host::openReferenceHost(dd::built::kComponentFile);
  host->initialize();
  host->prepareLookups();
  hart::LinkOptions options;
  options.tap = tally.tapOf(tally.requests, tally.requestCharacters);
  auto link = hart::openSerialLink(simulator.ptyPath(), options);
  if (!link) {
    state.SkipWithError(link.error().message.c_str());
    return;
  }
  dd::device::DeviceSession session(*host, std::move(*link));
  std::vector<std::string> names;
  std::chrono::nanoseconds elapsed{0};
  try {
    session.identify();
    names = dd::device::readableVariables(session.layouts());
    session.read(names);  // the plan is made and kept
    tally.reset();
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(session.read(names));
      elapsed += std::chrono::steady_clock::now() - start;
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }

  const auto reads = static_cast<double>(state.iterations());
  const auto milliseconds = [reads](std::chrono::nanoseconds time) {
    return std::chrono::duration<double, std::milli>(time).count() / reads;
  };
  const auto floor = tally.floor(pacing);
  state.counters["variables"] = static_cast<double>(names.size());
  state.counters["transactions"] = static_cast<double>(tally.requests) / reads;
  state.counters["replies"] = static_cast<double>(tally.replies) / reads;
  state.counters["request_chars"] = static_cast<double>(tally.requestCharacters) / reads;
  state.counters["reply_chars"] = static_cast<double>(tally.replyCharacters) / reads;
  state.counters["time_ms"] = milliseconds(elapsed);
  state.counters["floor_ms"] = milliseconds(floor);
  state.counters["ratio"] =
      std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(floor);
  state.SetLabel("1200 bit/s, " + std::to_string(pacing.turnaround.count()) + " ms turnaround");
}
BENCHMARK(BM_ReadEveryVariableOverModem)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
