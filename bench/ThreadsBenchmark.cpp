// Two hosts on two threads, each making a full device build, against one host making it
// twice. throughput_ratio = (one host, twice) ÷ (two hosts at once); 2 is perfect scaling.
// machine_ratio is the same figure for plain arithmetic on two threads: what this machine
// gives two threads right now, so that a busy machine is told from a lock in the build.

#include <benchmark/benchmark.h>

#include <barrier>
#include <chrono>
#include <cstdint>
#include <functional>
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

const std::vector<std::string>& order() {
  static const std::vector<std::string> names = [] {
    auto host = dd::host::openReferenceHost(dd::built::kComponentFile);
    host->initialize();
    return dd::replay::buildOrder(*host);
  }();
  return names;
}

// A job's work is split in its setup (untimed), the measured run, and its end (untimed).
struct Job {
  std::function<void()> setUp;
  std::function<void()> run;
  std::function<void()> tearDown;
};

// The wall time of `runs` runs of the job on this thread, one after another.
double inSeries(const std::function<Job()>& make, int runs) {
  Job job = make();
  job.setUp();
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) job.run();
  const Millis took = Clock::now() - start;
  job.tearDown();
  return took.count();
}

// The wall time of one run of the job on each of two threads, started together.
double onTwoThreads(const std::function<Job()>& make) {
  std::barrier ready(3);
  std::barrier done(3);
  auto worker = [&] {
    Job job = make();
    job.setUp();
    ready.arrive_and_wait();
    job.run();
    done.arrive_and_wait();
    job.tearDown();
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

Job deviceBuild() {
  auto host = std::make_shared<std::unique_ptr<dd::host::ReferenceHost>>();
  return {[host] { *host = dd::host::openReferenceHost(dd::built::kComponentFile); },
          [host] { dd::replay::buildDevice(**host, order()); }, [host] { host->reset(); }};
}

// Arithmetic of about the same length as a build, touching no shared memory.
Job arithmetic() {
  return {[] {},
          [] {
            std::uint64_t x = 88172645463325252ull;
            for (int i = 0; i < 2'000'000; ++i) {
              x ^= x << 13;
              x ^= x >> 7;
              x ^= x << 17;
            }
            benchmark::DoNotOptimize(x);
          },
          [] {}};
}

void BM_TwoHostsOnTwoThreads(benchmark::State& state) {
  order();
  double series = 0;
  double parallel = 0;
  double machineSeries = 0;
  double machineParallel = 0;
  for (auto _ : state) {
    series += inSeries(deviceBuild, 2);
    parallel += onTwoThreads(deviceBuild);
    machineSeries += inSeries(arithmetic, 2);
    machineParallel += onTwoThreads(arithmetic);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["one_host_twice_ms"] = series / n;
  state.counters["two_hosts_ms"] = parallel / n;
  state.counters["throughput_ratio"] = series / parallel;
  state.counters["machine_ratio"] = machineSeries / machineParallel;
}
// A run is a few milliseconds, so one is at the mercy of the scheduler: the medians of
// five repetitions are the figures to read.
BENCHMARK(BM_TwoHostsOnTwoThreads)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
