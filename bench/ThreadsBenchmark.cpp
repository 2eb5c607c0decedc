// Two hosts on two threads, each making full device builds, against one thread making the
// same builds one after another. throughput_ratio = (one thread) ÷ (two threads at once) for
// the same builds; 2 is perfect scaling. machine_ratio is the same figure for plain
// arithmetic, timed in turns with the builds: what this machine gives two threads meanwhile,
// so that a busy machine is told from a lock in the build. scaling_efficiency =
// throughput_ratio ÷ machine_ratio: 1 when the builds scale as well as anything does.
// build_cpu_ratio is the CPU time of the builds at once ÷ in series: above 1 when the two
// threads slow each other down rather than wait for a core.
//
// A repetition is kRounds rounds; each round times kBuildsPerThread builds on each of two
// threads and the same builds on one, then arithmetic of the same length the same two ways.
// Every build is a full device build on a host of its own, opened beforehand on the thread
// that builds with it and closed afterwards, outside the time: the same work every time.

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

  /// Runs job(i) on thread i for each i below `count` (1 or 2), at once, and waits for them.
  void run(std::size_t count, const std::function<void(std::size_t)>& job) {
    std::unique_lock lock(mutex_);
    job_ = &job;
    count_ = count;
    pending_ = threads_.size();
    ++turn_;
    wake_.notify_all();
    done_.wait(lock, [&] { return pending_ == 0; });
  }

 private:
  void serve(std::size_t i) {
    std::uint64_t seen = 0;
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || turn_ != seen; });
      if (stop_) return;
      seen = turn_;
      const auto* job = i < count_ ? job_ : nullptr;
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
  std::size_t count_ = 0;
  std::size_t pending_ = 0;
  std::uint64_t turn_ = 0;
  bool stop_ = false;
  std::array<std::thread, 2> threads_;
};

// The work of both threads done by one, one after the other.
template <class Work>
Took inSeries(TwoThreads& threads) {
  Took took;
  threads.run(1, [&](std::size_t) {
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

// Each of two threads doing its share, started together: the wall time from the first start
// to the last end, as the threads themselves read the clock. The thread that starts them
// cannot: with both busy on two cores it may not run again before one of them ends.
template <class Work>
Took onTwoThreads(TwoThreads& threads) {
  std::barrier ready(2);
  std::array<Clock::time_point, 2> starts;
  std::array<Clock::time_point, 2> ends;
  std::array<Millis, 2> cpu;
  threads.run(2, [&](std::size_t i) {
    Work work(kBuildsPerThread);
    work.prepare();
    ready.arrive_and_wait();
    starts[i] = Clock::now();
    const Millis cpuStart = threadCpuTime();
    work.run();
    cpu[i] = threadCpuTime() - cpuStart;
    ends[i] = Clock::now();
    work.finish();
  });
  const Millis took = std::max(ends[0], ends[1]) - std::min(starts[0], starts[1]);
  return {took.count(), (cpu[0] + cpu[1]).count()};
}

// The times of one round.
struct Round {
  Took series;
  Took parallel;
  Took machineSeries;
  Took machineParallel;

  double throughputRatio() const { return series.wall / parallel.wall; }
  double machineRatio() const { return machineSeries.wall / machineParallel.wall; }
  // The CPU time the same builds take on two threads at once ÷ on one: above 1 when the
  // threads slow each other down (a shared cache, a lock), not for want of a core.
  double buildCpuRatio() const { return parallel.cpu / series.cpu; }
};

void BM_TwoHostsOnTwoThreads(benchmark::State& state) {
  order();
  roundsPerBuild();
  TwoThreads threads;
  std::vector<Round> rounds;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      Round round;
      // Builds and arithmetic take turns going first, so that neither meets the machine
      // only as the other left it.
      if (i % 2 == 0) {
        round.series = inSeries<DeviceBuilds>(threads);
        round.parallel = onTwoThreads<DeviceBuilds>(threads);
        round.machineSeries = inSeries<Arithmetic>(threads);
        round.machineParallel = onTwoThreads<Arithmetic>(threads);
      } else {
        round.machineParallel = onTwoThreads<Arithmetic>(threads);
        round.machineSeries = inSeries<Arithmetic>(threads);
        round.parallel = onTwoThreads<DeviceBuilds>(threads);
        round.series = inSeries<DeviceBuilds>(threads);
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
// One iteration is a repetition: 80 builds a thread in 16 rounds, half a second on an idle
// machine; the spread of five says how far one figure can be trusted (the _cv line).
BENCHMARK(BM_TwoHostsOnTwoThreads)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
