// Work a host asks of the loaded component: the Init run, and building items, through the
// reference host with recording off.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BuiltFiles.hpp"
#include "host/ReferenceHost.hpp"

namespace {

std::unique_ptr<dd::host::ReferenceHost> openHost() {
  return dd::host::openReferenceHost(dd::built::kComponentFile);
}

// The eight Init operations: 217 items registered.
void BM_InitRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto host = openHost();
    state.ResumeTiming();
    host->initialize();
    benchmark::DoNotOptimize(host->registry().entries().size());
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InitRun)->Unit(benchmark::kMicrosecond);

// Building one item again and again, as a host does whenever it needs its attributes.
void BM_BuildItem(benchmark::State& state, std::string name) {
  auto host = openHost();
  host->initialize();
  host->prepareLookups();
  for (auto _ : state) benchmark::DoNotOptimize(host->buildAny(name).object);
}
BENCHMARK_CAPTURE(BM_BuildItem, units_code_173_entries, std::string("units_code"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildItem, variable_array_44_elements, std::string("variable_array"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildItem, write_member_17_transactions,
                  std::string("write_member_of_variable_array"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
