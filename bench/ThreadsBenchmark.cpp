// Two hosts on two threads, each making full device builds, against one thread making both
// shares one after another. throughput_ratio = (a thread's time for both shares alone) ÷ (its
// time for its own share while the other thread does the other); 2 is perfect scaling.
// machine_ratio is the same figure for plain arithmetic, timed in turns with the builds:
// what this machine gives two threads meanwhile, so that a busy machine is told from a lock
// in the build. scaling_efficiency = throughput_ratio ÷ machine_ratio: 1 when the builds
// scale as well as anything does. build_cpu_ratio is a build's CPU time at once ÷ alone:
// above 1 when the two threads slow each other down rather than wait for a core.
//
// A repetition is kRounds rounds; each round times kBuildsPerThread builds on each of two
// threads at once and twice as many on one of them alone (the two take turns), then
// arithmetic of the same length the same two ways. Every build is a full device build on a
// host of its own, opened beforehand on the thread that builds with it and closed
// afterwards, outside the time: the same work every time.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
constexpr int kRounds = 48;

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

// The wall time of some work, and the CPU time of the threads that did it.
struct Took {
  double wall = 0;
  double cpu = 0;
};

// Two threads that live as long as the benchmark, for the work in series and at once alike:
// a thread made for each turn would start with a malloc arena that must grow again, which
// costs the builds on it a fifth more than on a thread that has built before.
class TwoThreads {
 public:
  TwoThreads() {
    for (std::size_t i = 0; i < threads_.size(); ++i)
      threads_[i] = std::thread([this, i] { serve(i); });
  }
  ~TwoThreads() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  TwoThreads(const TwoThreads&) = delete;
  TwoThreads& operator=(const TwoThreads&) = delete;

  /// Runs job(i) on thread i alone.
  void runOn(std::size_t i, const std::function<void(std::size_t)>& job) { run(1u << i, job); }
  /// Runs job(i) on both threads i at once, and waits for both.
  void runOnBoth(const std::function<void(std::size_t)>& job) { run(3u, job); }

 private:
  void run(unsigned threads, const std::function<void(std::size_t)>& job) {
    std::unique_lock lock(mutex_);
    job_ = &job;
    chosen_ = threads;
    pending_ = threads_.size();
    ++turn_;
    wake_.notify_all();
    done_.wait(lock, [&] { return pending_ == 0; });
  }

  void serve(std::size_t i) {
    std::uint64_t seen = 0;
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || turn_ != seen; });
      if (stop_) return;
      seen = turn_;
      const auto* job = (chosen_ >> i) & 1u ? job_ : nullptr;
      lock.unlock();
      if (job) (*job)(i);
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(std::size_t)>* job_ = nullptr;
  unsigned chosen_ = 0;
  std::size_t pending_ = 0;
  std::uint64_t turn_ = 0;
  bool stop_ = false;
  std::array<std::thread, 2> threads_;
};

// The work of both threads done by thread `i` alone, one after the other.
template <class Work>
Took inSeries(TwoThreads& threads, std::size_t i) {
  Took took;
  threads.runOn(i, [&](std::size_t) {
    Work work(2 * kBuildsPerThread);
    work.prepare();
    const auto start = Clock::now();
    const Millis cpuStart = threadCpuTime();
    work.run();
    took.cpu = (threadCpuTime() - cpuStart).count();
    took.wall = Millis(Clock::now() - start).count();
    work.finish();
  });
  return took;
}

// Each of two threads doing its share, started together; the times of each, as the thread
// itself reads the clock (the thread that starts them cannot: with both busy on two cores it
// may not run again before one of them ends).
template <class Work>
std::array<Took, 2> onTwoThreads(TwoThreads& threads) {
  std::barrier ready(2);
  std::array<Took, 2> took;
  threads.runOnBoth([&](std::size_t i) {
    Work work(kBuildsPerThread);
    work.prepare();
    ready.arrive_and_wait();
    const auto start = Clock::now();
    const Millis cpuStart = threadCpuTime();
    work.run();
    took[i].cpu = (threadCpuTime() - cpuStart).count();
    took[i].wall = Millis(Clock::now() - start).count();
    work.finish();
  });
  return took;
}

// The times of one round. Its work in series runs on one of the two threads, and each figure
// compares that thread with itself: its time for both shares alone ÷ its time for its own
// share while the other does the other. The two threads' heaps need not be equally fast (on
// this machine one has been seen building at 1.2 ms and the other at 2.0 ms for a whole run);
// a thread compared with the other would measure that, not the scaling.
struct Round {
  std::size_t thread = 0;
  Took series;
  std::array<Took, 2> parallel;
  Took machineSeries;
  std::array<Took, 2> machineParallel;

  double throughputRatio() const { return series.wall / parallel[thread].wall; }
  double machineRatio() const { return machineSeries.wall / machineParallel[thread].wall; }
  // The CPU time a build takes while the other thread builds ÷ alone: above 1 when the threads
  // slow each other down (a shared cache, a lock) rather than wait for a core.
  double buildCpuRatio() const { return 2 * parallel[thread].cpu / series.cpu; }
};

void BM_TwoHostsOnTwoThreads(benchmark::State& state) {
  order();
  roundsPerBuild();
  TwoThreads threads;
  std::vector<Round> rounds;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      Round round;
      // The threads take turns at the work in series; builds and arithmetic take turns going
      // first, so that neither meets the machine only as the other left it.
      round.thread = static_cast<std::size_t>(i % 2);
      if (i % 4 < 2) {
        round.series = inSeries<DeviceBuilds>(threads, round.thread);
        round.parallel = onTwoThreads<DeviceBuilds>(threads);
        round.machineSeries = inSeries<Arithmetic>(threads, round.thread);
        round.machineParallel = onTwoThreads<Arithmetic>(threads);
      } else {
        round.machineParallel = onTwoThreads<Arithmetic>(threads);
        round.machineSeries = inSeries<Arithmetic>(threads, round.thread);
        round.parallel = onTwoThreads<DeviceBuilds>(threads);
        round.series = inSeries<DeviceBuilds>(threads, round.thread);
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
      each([](const Round& r) { return r.series.wall; }) / (2 * kBuildsPerThread);
  state.counters["arithmetic_ms"] =
      each([](const Round& r) { return r.machineSeries.wall; }) / (2 * kBuildsPerThread);
  state.counters["build_cpu_ratio"] = each([](const Round& r) { return r.buildCpuRatio(); });
  state.counters["builds_per_thread"] = static_cast<double>(rounds.size() * kBuildsPerThread);
  state.counters["throughput_ratio"] = each([](const Round& r) { return r.throughputRatio(); });
  state.counters["machine_ratio"] = each([](const Round& r) { return r.machineRatio(); });
  state.counters["scaling_efficiency"] =
      each([](const Round& r) { return r.throughputRatio() / r.machineRatio(); });
}
// One iteration is a repetition: 48 rounds, 240 builds a thread at once and as many in series,
// about two seconds on an idle machine; the spread of five says how far one figure can be
// trusted (the _cv line).
BENCHMARK(BM_TwoHostsOnTwoThreads)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
