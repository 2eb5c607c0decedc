// The wire layer and the links: telegrams encoded and decoded per second, with layouts from
// the component's command descriptions, and round trips per second to the simulated
// transmitter over loopback TCP and UDP, one at a time and two sent together, in the clear
// and in a secure session, and what starting a session costs either way; and the same
// round trips against a floor, a server that does nothing but answer.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "BuiltFiles.hpp"
#include "EchoFloor.hpp"
#include "SimulatorSupport.hpp"
#include "device/CommandLayouts.hpp"
#include "device/WireValues.hpp"
#include "hart/Frame.hpp"
#include "hart/HartIp.hpp"
#include "hart/Layout.hpp"
#include "hart/Link.hpp"
#include "hart/PreSharedKey.hpp"
#include "hart/Reply.hpp"
#include "hart/Servers.hpp"
#include "host/ReferenceHost.hpp"

namespace {

using dd::testing::DeviceClient;
using dd::testing::RunningSimulator;
using dd::testing::Transport;
namespace hart = dd::hart;

// The reply of command 3 (seven items, four floats) laid out from the description.
struct Command3 {
  Command3() : host(dd::host::openReferenceHost(dd::built::kComponentFile)) {
    host->initialize();
    host->prepareLookups();
    dd::device::CommandLayouts layouts(*host);
    layout = layouts.layout("read_dynamic_variables_and_pv_current", 0);
    const std::map<std::string, hart::WireValue> values = {
        {"response_code", std::int64_t{0}},
        {"device_status", std::int64_t{0}},
        {"analog_value", 12.25},
        {"prime_unit", std::int64_t{59}},
        {"sensor_value", 7.01},
        {"sensor2_digital_units", std::int64_t{32}},
        {"sensor2_value", 25.5},
    };
    source = [values](const hart::LayoutItem& item) -> std::optional<hart::WireValue> {
      return values.at(item.name);
    };
    frame.type = hart::FrameType::Reply;
    frame.address = hart::Address::unique(17, 152, 1234567);
    frame.command = 3;
    frame.data = *hart::encodeItems(layout.reply, source);
    bytes = *hart::encodeFrame(frame, 5);
  }

  std::unique_ptr<dd::host::ReferenceHost> host;
  hart::TransactionLayout layout;
  hart::ValueSource source;
  hart::Frame frame;
  std::vector<std::uint8_t> bytes;
};

void BM_EncodeReplyTelegram(benchmark::State& state) {
  Command3 command;
  for (auto _ : state) {
    auto data = hart::encodeItems(command.layout.reply, command.source);
    command.frame.data = std::move(*data);
    benchmark::DoNotOptimize(hart::encodeFrame(command.frame, 5));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("telegrams");
}
BENCHMARK(BM_EncodeReplyTelegram);

void BM_DecodeReplyTelegram(benchmark::State& state) {
  Command3 command;
  for (auto _ : state) {
    auto frame = hart::decodeFrame(command.bytes);
    benchmark::DoNotOptimize(hart::decodeReply(command.layout, frame->data));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("telegrams");
}
BENCHMARK(BM_DecodeReplyTelegram);

// One command 3 to the device `client` reaches, waiting for its reply; false (the benchmark
// told why) when none came.
bool roundTrip(benchmark::State& state, DeviceClient& client) {
  auto reply = client.send("read_dynamic_variables_and_pv_current");
  if (!reply) state.SkipWithError(reply.error().message.c_str());
  return static_cast<bool>(reply);
}

// One command 3 after another to the device `client` reaches, each waiting for its reply.
void roundTrips(benchmark::State& state, DeviceClient& client) {
  client.identify();
  for (auto _ : state) {
    if (!roundTrip(state, client)) break;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("round trips");
}

void BM_RoundTrip(benchmark::State& state, Transport transport) {
  RunningSimulator simulator;
  DeviceClient client(dd::testing::openLink(simulator, transport));
  roundTrips(state, client);
}
BENCHMARK_CAPTURE(BM_RoundTrip, hart_ip_tcp, Transport::Tcp)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RoundTrip, hart_ip_udp, Transport::Udp)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same round trips to the simulated transmitter and to the echo floor (a server that
// answers with the simulator's recorded answers and does nothing else), in turns of
// kFloorTurn each, so that the load on the machine falls on both alike. ratio_to_floor is
// the median over the pairs of turns of the simulator's time ÷ the floor's: a turn that
// another process interrupted moves it little. simulator_server_cpu_us and
// floor_server_cpu_us are the CPU time of each server's thread per round trip.
constexpr int kFloorTurn = 50;
using TurnClock = std::chrono::steady_clock;

void BM_RoundTripAgainstFloor(benchmark::State& state, Transport transport) {
  const auto answers = dd::bench::recordAnswers([](const RunningSimulator& simulator) {
    DeviceClient client(dd::testing::openLink(simulator, Transport::Tcp));
    client.identify();
    if (!client.send("read_dynamic_variables_and_pv_current")) {
      throw std::runtime_error("the simulator did not answer command 3");
    }
  });
  RunningSimulator simulator;
  dd::bench::EchoFloor floor(answers);
  DeviceClient toSimulator(dd::testing::openLink(simulator, transport));
  const bool tcp = transport == Transport::Tcp;
  auto floorLink = hart::openHartIpLink("127.0.0.1", tcp ? floor.tcpPort() : floor.udpPort(),
                                        tcp ? hart::IpTransport::Tcp : hart::IpTransport::Udp,
                                        dd::testing::quickLink());
  if (!floorLink) {
    state.SkipWithError(floorLink.error().message.c_str());
    return;
  }
  DeviceClient toFloor(std::move(*floorLink));
  toSimulator.identify();
  toFloor.identify();

  const auto turn = [&](DeviceClient& client) -> std::optional<TurnClock::duration> {
    const auto start = TurnClock::now();
    for (int i = 0; i < kFloorTurn; ++i) {
      if (!roundTrip(state, client)) return std::nullopt;
    }
    return TurnClock::now() - start;
  };
  // The CPU time of each server's thread, read before the first turn and after the last: the
  // difference per round trip is what the simulator's server and device cost beyond the floor.
  const auto simulatorCpu = [&] {
    return simulator.onDevice([](pelora_sim::SimulatedDevice&) {
      timespec used{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
      return std::chrono::nanoseconds(std::chrono::seconds(used.tv_sec) +
                                      std::chrono::nanoseconds(used.tv_nsec));
    });
  };
  const auto simulatorCpuBefore = simulatorCpu();
  const auto floorCpuBefore = floor.cpuTime();
  TurnClock::duration simulatorTime{};
  TurnClock::duration floorTime{};
  std::vector<double> ratios;
  bool simulatorFirst = true;
  for (auto _ : state) {
    // Each goes first every other time: neither gets the machine as the other left it.
    auto first = turn(simulatorFirst ? toSimulator : toFloor);
    auto second = first ? turn(simulatorFirst ? toFloor : toSimulator) : std::nullopt;
    if (!second) break;
    const auto simulatorTurn = simulatorFirst ? *first : *second;
    const auto floorTurn = simulatorFirst ? *second : *first;
    simulatorTime += simulatorTurn;
    floorTime += floorTurn;
    ratios.push_back(std::chrono::duration<double>(simulatorTurn) / floorTurn);
    simulatorFirst = !simulatorFirst;
  }
  const auto simulatorCpuUsed = simulatorCpu() - simulatorCpuBefore;
  const auto floorCpuUsed = floor.cpuTime() - floorCpuBefore;
  if (ratios.empty()) return;
  const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
  std::nth_element(ratios.begin(), middle, ratios.end());
  const auto trips = static_cast<double>(state.iterations()) * kFloorTurn;
  const auto seconds = [](TurnClock::duration d) {
    return std::chrono::duration<double>(d).count();
  };
  state.counters["simulator_per_s"] = trips / seconds(simulatorTime);
  state.counters["floor_per_s"] = trips / seconds(floorTime);
  state.counters["ratio_to_floor"] = *middle;
  const auto micros = [&](std::chrono::nanoseconds d) {
    return std::chrono::duration<double, std::micro>(d).count() / trips;
  };
  state.counters["simulator_server_cpu_us"] = micros(simulatorCpuUsed);
  state.counters["floor_server_cpu_us"] = micros(floorCpuUsed);
  state.SetLabel("round trips, simulator and floor in turns of 50");
}
// A busy machine sometimes puts the client and one of the servers on a core with other work
// for a whole run: of three runs, the median is the figure to read.
BENCHMARK_CAPTURE(BM_RoundTripAgainstFloor, hart_ip_tcp, Transport::Tcp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_RoundTripAgainstFloor, hart_ip_udp, Transport::Udp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

// The simulated device's own work for one command 3, without a server or a wire: what is
// left of a round trip when the server costs nothing beyond the floor.
void BM_DeviceAnswer(benchmark::State& state) {
  pelora_sim::SimulatedDevice device(dd::built::kComponentFile, RunningSimulator::steady());
  hart::Frame request;
  request.type = hart::FrameType::Request;
  request.address = device.uniqueAddress();
  request.command = 3;
  for (auto _ : state) {
    auto reply = device.handle(request);
    if (!reply) {
      state.SkipWithError("the device did not answer command 3");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("answers");
}
BENCHMARK(BM_DeviceAnswer)->Unit(benchmark::kMicrosecond);

// The key both sides of a secure session hold in these benchmarks.
hart::PreSharedKey benchmarkKey() {
  return hart::PreSharedKey("pelora-bench-01", std::vector<std::uint8_t>(16, 0x5a));
}

// A simulated transmitter that serves secure sessions (and version 1 beside them).
hart::HartIpServerOptions secureServer() {
  auto options = RunningSimulator::loopback();
  options.keys.push_back(benchmarkKey());
  return options;
}

hart::LinkOptions secureLink() {
  auto options = dd::testing::quickLink();
  options.secure = hart::SecureSessionOptions{benchmarkKey()};
  return options;
}

// One command 3 after another in a secure session: TLS (TCP) or DTLS (UDP) on every
// message, against the plaintext round trips above.
void BM_RoundTripSecure(benchmark::State& state, Transport transport) {
  RunningSimulator simulator(RunningSimulator::steady(), secureServer());
  DeviceClient client(dd::testing::openLink(simulator, transport, secureLink()));
  roundTrips(state, client);
}
BENCHMARK_CAPTURE(BM_RoundTripSecure, tls, Transport::Tcp)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RoundTripSecure, dtls, Transport::Udp)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A new connection and session each time, up to the first answer (command 0 at polling
// address 0) and the session's close: plaintext, and secure, where the TLS (DTLS) handshake
// comes between the initiate and the command.
void BM_SessionStart(benchmark::State& state, bool secure, Transport transport) {
  RunningSimulator simulator(RunningSimulator::steady(), secureServer());
  hart::Frame command0;
  command0.type = hart::FrameType::Request;
  command0.address = hart::Address::polling(0);
  command0.command = 0;
  for (auto _ : state) {
    auto link = dd::testing::openLink(simulator, transport,
                                      secure ? secureLink() : dd::testing::quickLink());
    auto reply = link->transact(command0);
    if (!reply) {
      state.SkipWithError(reply.error().message.c_str());
      break;
    }
    link->close();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("sessions");
}
BENCHMARK_CAPTURE(BM_SessionStart, plaintext, false, Transport::Tcp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SessionStart, secure, true, Transport::Tcp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SessionStart, plaintext_udp, false, Transport::Udp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SessionStart, secure_udp, true, Transport::Udp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Two command 0 requests written together on one HART-IP connection, then both answers
// read: the second answer must not wait for the first to be acknowledged.
void BM_PipelinedPair(benchmark::State& state) {
  RunningSimulator simulator;
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), simulator.tcpPort()});
  const auto messageOf = [](hart::ip::MessageId id, std::uint16_t sequence,
                            std::vector<std::uint8_t> body) {
    hart::ip::Message message;
    message.header.id = id;
    message.header.sequence = sequence;
    message.body = std::move(body);
    return *hart::ip::encodeMessage(message);
  };
  asio::write(socket, asio::buffer(messageOf(hart::ip::MessageId::SessionInitiate, 1,
                                             hart::ip::encodeSessionInitiate({}))));
  hart::Frame command0;
  command0.type = hart::FrameType::Request;
  command0.address = hart::Address::polling(0);
  command0.command = 0;
  std::vector<std::uint8_t> pair =
      messageOf(hart::ip::MessageId::TokenPassingPdu, 2, *hart::encodeFrame(command0));
  const auto second =
      messageOf(hart::ip::MessageId::TokenPassingPdu, 3, *hart::encodeFrame(command0));
  pair.insert(pair.end(), second.begin(), second.end());

  hart::ip::MessageReader reader;
  std::vector<std::uint8_t> buffer(4096);
  const auto awaitAnswers = [&](int count) {
    while (count > 0) {
      const std::size_t size = socket.read_some(asio::buffer(buffer));
      reader.feed(std::span(buffer).first(size));
      while (auto next = reader.next()) {
        if (!*next) return false;
        --count;
      }
    }
    return true;
  };
  if (!awaitAnswers(1)) state.SkipWithError("no answer to the session initiate");
  for (auto _ : state) {
    asio::write(socket, asio::buffer(pair));
    if (!awaitAnswers(2)) {
      state.SkipWithError("a bad answer");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("pairs");
}
BENCHMARK(BM_PipelinedPair)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
