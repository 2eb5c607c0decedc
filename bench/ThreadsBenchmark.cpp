// Two hosts on two threads, each making full device builds, against one thread making the
// same builds one after another. throughput_ratio = (one thread) ÷ (two threads at once) for
// the same builds; 2 is perfect scaling. machine_ratio is the same figure for plain
// arithmetic, timed in turns with the builds: what this machine gives two threads meanwhile,
// so that a busy machine is told from a lock in the build. scaling_efficiency =
// throughput_ratio ÷ machine_ratio: 1 when the builds scale as well as anything does.
//
// A repetition is kRounds rounds; each round times kBuildsPerThread builds on each of two
// threads and the same builds on one, then arithmetic of the same length the same two ways.
// Every build is a full device build on a host of its own, opened beforehand on the thread
// that builds with it and closed afterwards, outside the time: the same work every time.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuiltFiles.hpp"
#include "host/ReferenceHost.hpp"
#include "replay/DeviceBuild.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr int kBuildsPerThread = 5;
constexpr int kRounds = 16;

const std::vector<std::string>& order() {
  static const std::vector<std::string> names = [] {
    auto host = dd::host::openReferenceHost(dd::built::kComponentFile);
    host->initialize();
    return dd::replay::buildOrder(*host);
  }();
  return names;
}

// `count` full device builds, each on a host of its own. A host belongs to the thread that
// opens it: prepare(), run() and finish() run on one thread.
class DeviceBuilds {
 public:
  explicit DeviceBuilds(int count) : count_(count) {}
  void prepare() {
    for (int i = 0; i < count_; ++i) {
      hosts_.push_back(dd::host::openReferenceHost(dd::built::kComponentFile));
    }
  }
  void run() {
    for (const auto& host : hosts_) dd::replay::buildDevice(*host, order());
  }
  void finish() { hosts_.clear(); }

 private:
  int count_;
  std::vector<std::unique_ptr<dd::host::ReferenceHost>> hosts_;
};

// xorshift rounds on a register: no memory shared, none touched.
std::uint64_t xorshift(std::uint64_t rounds) {
  std::uint64_t x = 88172645463325252ull;
  for (std::uint64_t i = 0; i < rounds; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
  }
  return x;
}

double median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The CPU time of this thread, which a busy machine does not stretch as it does wall time.
Millis threadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The xorshift rounds that take as much CPU time as one device build, measured once. The
// first builds of a process take longer (its heap grows): the measure follows a few.
std::uint64_t roundsPerBuild() {
  static const std::uint64_t rounds = [] {
    constexpr int kBuilds = 10;
    constexpr std::uint64_t kProbe = 1'000'000;
    DeviceBuilds warmUp(kBuilds);
    warmUp.prepare();
    warmUp.run();
    std::vector<double> builds;
    for (int i = 0; i < kBuilds; ++i) {
      DeviceBuilds one(1);
      one.prepare();
      const Millis start = threadCpuTime();
      one.run();
      builds.push_back((threadCpuTime() - start).count());
    }
    std::vector<double> probes;
    for (int i = 0; i < kBuilds; ++i) {
      const Millis start = threadCpuTime();
      benchmark::DoNotOptimize(xorshift(kProbe));
      probes.push_back((threadCpuTime() - start).count());
    }
    return static_cast<std::uint64_t>(static_cast<double>(kProbe) * median(builds) /
                                      median(probes));
  }();
  return rounds;
}

// `count` jobs of arithmetic, each as long as a device build.
class Arithmetic {
 public:
  explicit Arithmetic(int count) : count_(count) {}
  void prepare() {}
  void run() {
    for (int i = 0; i < count_; ++i) benchmark::DoNotOptimize(xorshift(roundsPerBuild()));
  }
  void finish() {}

 private:
  int count_;
};

// The wall time of the work of both threads done by one, one after the other.
template <class Work>
double inSeries() {
  Work work(2 * kBuildsPerThread);
  work.prepare();
  const auto start = Clock::now();
  work.run();
  const Millis took = Clock::now() - start;
  work.finish();
  return took.count();
}

// The wall time of each of two threads doing its share, started together.
template <class Work>
double onTwoThreads() {
  std::barrier ready(3);
  std::barrier done(3);
  auto worker = [&] {
    Work work(kBuildsPerThread);
    work.prepare();
    ready.arrive_and_wait();
    work.run();
    done.arrive_and_wait();
    work.finish();
  };
  std::thread a(worker);
  std::thread b(worker);
  ready.arrive_and_wait();
  const auto start = Clock::now();
  done.arrive_and_wait();
  const Millis took = Clock::now() - start;
  a.join();
  b.join();
  return took.count();
}

// The times of one round.
struct Round {
  double series = 0;
  double parallel = 0;
  double machineSeries = 0;
  double machineParallel = 0;

  double throughputRatio() const { return series / parallel; }
  double machineRatio() const { return machineSeries / machineParallel; }
};

void BM_TwoHostsOnTwoThreads(benchmark::State& state) {
  order();
  roundsPerBuild();
  std::vector<Round> rounds;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      Round round;
      // Builds and arithmetic take turns going first, so that neither meets the machine
      // only as the other left it.
      if (i % 2 == 0) {
        round.series = inSeries<DeviceBuilds>();
        round.parallel = onTwoThreads<DeviceBuilds>();
        round.machineSeries = inSeries<Arithmetic>();
        round.machineParallel = onTwoThreads<Arithmetic>();
      } else {
        round.machineParallel = onTwoThreads<Arithmetic>();
        round.machineSeries = inSeries<Arithmetic>();
        round.parallel = onTwoThreads<DeviceBuilds>();
        round.series = inSeries<DeviceBuilds>();
      }
      rounds.push_back(round);
    }
  }
  // Medians over the rounds: a round that other work on the machine hit moves them little.
  const auto each = [&](auto figure) {
    std::vector<double> values;
    for (const Round& round : rounds) values.push_back(figure(round));
    return median(values);
  };
  state.counters["build_ms"] =
      each([](const Round& r) { return r.series; }) / (2 * kBuildsPerThread);
  state.counters["arithmetic_ms"] =
      each([](const Round& r) { return r.machineSeries; }) / (2 * kBuildsPerThread);
  state.counters["builds_per_thread"] = static_cast<double>(rounds.size() * kBuildsPerThread);
  state.counters["throughput_ratio"] = each([](const Round& r) { return r.throughputRatio(); });
  state.counters["machine_ratio"] = each([](const Round& r) { return r.machineRatio(); });
  state.counters["scaling_efficiency"] =
      each([](const Round& r) { return r.throughputRatio() / r.machineRatio(); });
}
// One iteration is a repetition: 80 builds a thread in 16 rounds, half a second on an idle
// machine; the spread of five says how far one figure can be trusted (the _cv line).
BENCHMARK(BM_TwoHostsOnTwoThreads)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
