// Reading the whole transmitter through the device session over loopback TCP: every
// readable variable in the transactions the plan chose, against one read per variable, as a
// host that asks for each variable by itself sends them. The counters give both transaction
// counts; on a serial line at 1200 bit/s their ratio is how much longer a user waits. In a
// secure session the plan's commands go several to a Direct PDU: fewer round trips still.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BuiltFiles.hpp"
#include "SimulatorSupport.hpp"
#include "device/DeviceSession.hpp"
#include "device/ReadPlan.hpp"
#include "hart/HartIp.hpp"
#include "host/ReferenceHost.hpp"

namespace {

using dd::testing::RunningSimulator;
using dd::testing::Transport;

// The key both sides of a secure session hold here.
dd::hart::PreSharedKey sessionKey() {
  return dd::hart::PreSharedKey("pelora-bench-02", std::vector<std::uint8_t>(16, 0x3c));
}

dd::hart::HartIpServerOptions serverOptions(bool secure) {
  auto options = RunningSimulator::loopback();
  if (secure) options.keys.push_back(sessionKey());
  return options;
}

// A host with its session to the simulated transmitter, the device identified; the HART-IP
// messages the host sends are counted.
struct IdentifiedSession {
  explicit IdentifiedSession(Transport transport = Transport::Tcp, bool secure = false)
      : simulator(RunningSimulator::steady(), serverOptions(secure)),
        host(dd::host::openReferenceHost(dd::built::kComponentFile)) {
    host->initialize();
    host->prepareLookups();
    auto options = dd::testing::quickLink();
    if (secure) options.secure = dd::hart::SecureSessionOptions{sessionKey()};
    options.tap = [this](dd::hart::Direction direction, std::span<const std::uint8_t> bytes) {
      if (direction == dd::hart::Direction::Sent && bytes.size() > 2 &&
          bytes[2] != static_cast<std::uint8_t>(dd::hart::ip::MessageId::KeepAlive)) {
        ++messages;
      }
    };
    session = std::make_unique<dd::device::DeviceSession>(
        *host, dd::testing::openLink(simulator, transport, options));
    session->identify();
    names = dd::device::readableVariables(session->layouts());
    planned = dd::device::planReads(session->layouts(), names).reads.size();
  }
  // The session refers to the host.
  ~IdentifiedSession() { session.reset(); }

  // `sent`: the transactions the session sent while measured, when it sent any.
  void count(benchmark::State& state, std::optional<std::size_t> sent = std::nullopt) const {
    state.counters["variables"] = static_cast<double>(names.size());
    state.counters["transactions"] = static_cast<double>(planned);
    state.counters["naive_transactions"] = static_cast<double>(names.size());
    state.counters["ratio"] = static_cast<double>(names.size()) / static_cast<double>(planned);
    if (sent && state.iterations() > 0) {
      state.counters["sent_per_read"] =
          static_cast<double>(*sent) / static_cast<double>(state.iterations());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
    state.SetLabel("variables");
  }

  RunningSimulator simulator;
  std::unique_ptr<dd::host::ReferenceHost> host;
  std::unique_ptr<dd::device::DeviceSession> session;
  std::vector<std::string> names;
  std::size_t planned = 0;
  std::atomic<std::size_t> messages{0};
};

// Every readable variable in one DeviceSession::read each time, after a first read: that
// one brings the values its plan's making looked for, and the plan made under them is kept
// for the reads measured. Counts the plans made and the messages sent while measured.
void readEverything(benchmark::State& state, IdentifiedSession& device) {
  device.session->read(device.names);
  const std::size_t plans = device.session->plansMade();
  const std::size_t before = device.session->transactions();
  const std::size_t messagesBefore = device.messages;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(device.session->read(device.names));
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  device.count(state, device.session->transactions() - before);
  if (state.iterations() > 0) {
    const auto perRead = [&](std::size_t count) {
      return static_cast<double>(count) / static_cast<double>(state.iterations());
    };
    state.counters["plans_per_read"] = perRead(device.session->plansMade() - plans);
    state.counters["round_trips"] = perRead(device.messages - messagesBefore);
  }
}

// The plan's transactions, one a message.
void BM_ReadEveryVariablePlanned(benchmark::State& state) {
  IdentifiedSession device;
  readEverything(state, device);
}
BENCHMARK(BM_ReadEveryVariablePlanned)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in a secure session, over TCP (TLS) and UDP (DTLS): the plan's commands go up to
// eight to a Direct PDU, so that `round_trips` is what a read costs in messages against its
// `transactions`.
void BM_ReadEveryVariableSecure(benchmark::State& state, Transport transport) {
  IdentifiedSession device(transport, true);
  readEverything(state, device);
}
BENCHMARK_CAPTURE(BM_ReadEveryVariableSecure, tls, Transport::Tcp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadEveryVariableSecure, dtls, Transport::Udp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Making the plan alone: on loopback its cost is of the order of the round trips it saves,
// which is why a session keeps its plans; beside a transaction on a serial line it is nothing.
void BM_PlanEveryVariable(benchmark::State& state) {
  IdentifiedSession device;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dd::device::planReads(device.session->layouts(), device.names));
  }
  device.count(state);
}
BENCHMARK(BM_PlanEveryVariable)->Unit(benchmark::kMillisecond);

// Every readable variable by itself: for each, the read a plan of that variable alone chooses.
void BM_ReadEveryVariableOneByOne(benchmark::State& state) {
  IdentifiedSession device;
  std::vector<dd::device::PlannedRead> reads;
  for (const auto& name : device.names) {
    reads.push_back(dd::device::planReads(device.session->layouts(), {name}).reads.front());
  }
  const std::size_t before = device.session->transactions();
  for (auto _ : state) {
    try {
      for (const auto& read : reads) {
        if (read.index) device.host->values().set(read.indexVariable, *read.index);
        benchmark::DoNotOptimize(device.session->send(read.command, read.transaction));
      }
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  device.count(state, device.session->transactions() - before);
}
BENCHMARK(BM_ReadEveryVariableOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
