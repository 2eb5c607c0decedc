// Name dispatch: finding an item's builder by its name, for every name of a kind.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frame/NameIndex.hpp"
#include "registration/ItemNames.hpp"

namespace dd::plugin {
namespace {

constexpr NameIndex kVariables{kVariableNames};

// The host hands the name over as its own text; the lookup must not copy it.
void BM_FindEveryVariableName(benchmark::State& state) {
  const std::vector<std::string> names(kVariableNames.begin(), kVariableNames.end());
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(kVariables.find(name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_FindEveryVariableName);

void BM_MissUnknownName(benchmark::State& state) {
  const std::string name = "xmtr_specific_status_15";
  for (auto _ : state) benchmark::DoNotOptimize(kVariables.find(name));
}
BENCHMARK(BM_MissUnknownName);

}  // namespace
}  // namespace dd::plugin
