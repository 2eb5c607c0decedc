// The component against its floor. A full device build (Init, then every item once) runs
// through the loaded component, and the same host calls with the same arguments, recorded
// once, run again without it: what the host alone costs. ratio = component ÷ replay, both
// timed in the same run, so it holds on a busy machine. The replay has work of its own per
// call (finding the object, passing the arguments); bookkeeping_ms is that work alone, and
// ratio_net = component ÷ (replay − bookkeeping) measures against the host alone.
//
// The allocations the component's own code makes in each Compute operation are counted the
// same way: the build's allocations less those of the replay of the same host calls.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.hpp"
#include "BuiltFiles.hpp"
#include "host/ReferenceHost.hpp"
#include "hostmodel/ItemKind.hpp"
#include "replay/DeviceBuild.hpp"

namespace {

using dd::replay::ReplayProgram;
using Clock = std::chrono::steady_clock;

struct RecordedBuild {
  std::vector<std::string> order;
  std::shared_ptr<const ReplayProgram> program;
};

const RecordedBuild& recordedBuild() {
  static const RecordedBuild recorded = [] {
    RecordedBuild r;
    {
      auto host = dd::host::openReferenceHost(dd::built::kComponentFile);
      host->initialize();
      r.order = dd::replay::buildOrder(*host);
    }
    r.program = dd::replay::recordDeviceBuild(dd::built::kComponentFile, r.order);
    return r;
  }();
  return recorded;
}

// One full build on a host made by `open`; the host is made and destroyed untimed.
template <class Open>
double timedBuild(benchmark::State& state, Open open, const std::vector<std::string>& order) {
  state.PauseTiming();
  auto host = open();
  state.ResumeTiming();
  const auto start = Clock::now();
  dd::replay::buildDevice(*host, order);
  const std::chrono::duration<double, std::milli> took = Clock::now() - start;
  state.PauseTiming();
  host.reset();
  state.ResumeTiming();
  return took.count();
}

void BM_FullBuildAgainstFloor(benchmark::State& state) {
  const auto& recorded = recordedBuild();
  double component = 0;
  double replay = 0;
  double bookkeeping = 0;
  for (auto _ : state) {
    component += timedBuild(
        state, [] { return dd::host::openReferenceHost(dd::built::kComponentFile); },
        recorded.order);
    replay += timedBuild(
        state, [&] { return dd::replay::openReplayHost(recorded.program); }, recorded.order);
    const auto start = Clock::now();
    dd::replay::runBookkeeping(*recorded.program);
    bookkeeping += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["component_ms"] = component / n;
  state.counters["replay_ms"] = replay / n;
  state.counters["bookkeeping_ms"] = bookkeeping / n;
  state.counters["ratio"] = component / replay;
  state.counters["ratio_net"] = component / (replay - bookkeeping);
  state.counters["items"] = static_cast<double>(recorded.order.size());
  state.counters["host_calls"] = static_cast<double>(recorded.program->stepCount);
}
BENCHMARK(BM_FullBuildAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each side alone, for a profile of one.
void BM_FullBuildThroughComponent(benchmark::State& state) {
  const auto& recorded = recordedBuild();
  for (auto _ : state) {
    timedBuild(
        state, [] { return dd::host::openReferenceHost(dd::built::kComponentFile); },
        recorded.order);
  }
}
BENCHMARK(BM_FullBuildThroughComponent)->Unit(benchmark::kMillisecond);

void BM_FullBuildReplayed(benchmark::State& state) {
  const auto& recorded = recordedBuild();
  for (auto _ : state) {
    timedBuild(
        state, [&] { return dd::replay::openReplayHost(recorded.program); }, recorded.order);
  }
}
BENCHMARK(BM_FullBuildReplayed)->Unit(benchmark::kMillisecond);

// Allocations of each step of a full build: Init as one, then each item.
struct Allocations {
  std::uint64_t init = 0;
  std::vector<std::uint64_t> items;
  std::vector<std::int32_t> kinds;
  std::size_t diagnosticLines = 0;
};

Allocations countAllocations(dd::host::ReferenceHost& host, const std::vector<std::string>& order) {
  Allocations counted;
  auto before = dd::bench::allocationsOnThisThread();
  host.initialize();
  counted.init = dd::bench::allocationsOnThisThread() - before;
  for (const auto& name : order) {
    before = dd::bench::allocationsOnThisThread();
    const auto built = host.buildAny(name);
    counted.items.push_back(dd::bench::allocationsOnThisThread() - before);
    counted.kinds.push_back(built.kind);
  }
  counted.diagnosticLines = host.log().lines().size();
  return counted;
}

const std::map<std::int32_t, std::string> kKindNames = {
    {dd::ItemKind::kVariable, "variable"},
    {dd::ItemKind::kCommand, "command"},
    {dd::ItemKind::kMenu, "menu"},
    {dd::ItemKind::kEditDisplay, "edit_display"},
    {dd::ItemKind::kMethod, "method"},
    {dd::ItemKind::kUnitRelation, "unit_relation"},
    {dd::ItemKind::kItemArray, "item_array"},
    {dd::ItemKind::kCollection, "collection"},
};

// Counters per item kind: the most allocations the component's code made in building one
// item of the kind, and how many of its items allocated at all. Goal: 0 and 0.
void BM_ComponentAllocations(benchmark::State& state) {
  const auto& recorded = recordedBuild();
  Allocations component;
  Allocations replay;
  for (auto _ : state) {
    {
      auto host = dd::host::openReferenceHost(dd::built::kComponentFile);
      component = countAllocations(*host, recorded.order);
    }
    {
      auto host = dd::replay::openReplayHost(recorded.program);
      replay = countAllocations(*host, recorded.order);
    }
  }
  std::map<std::string, double> most;
  std::map<std::string, double> allocating;
  for (const auto& [kind, name] : kKindNames) {
    if (std::count(component.kinds.begin(), component.kinds.end(), kind) == 0) continue;
    most[name] = 0;
    allocating[name] = 0;
  }
  for (std::size_t i = 0; i < component.items.size(); ++i) {
    const auto own = static_cast<double>(component.items[i]) - static_cast<double>(replay.items[i]);
    const auto& name = kKindNames.at(component.kinds[i]);
    most[name] = std::max(most[name], own);
    if (own > 0) allocating[name] += 1;
  }
  for (const auto& [name, count] : most) state.counters[name + "_max"] = count;
  for (const auto& [name, count] : allocating) state.counters[name + "_allocating"] = count;
  state.counters["init"] = static_cast<double>(component.init) - static_cast<double>(replay.init);
  state.counters["diagnostic_lines"] = static_cast<double>(component.diagnosticLines);
}
BENCHMARK(BM_ComponentAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
