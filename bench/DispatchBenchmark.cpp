// Name dispatch: finding an item's builder by its name, at the first and at the last name
// of each kind, against a chain of string comparisons over the same names in the same
// order. ratio_last = chain ÷ index at the last name (goal: 1 or more for every kind, 10
// or more for variables); flatness = index at the last name ÷ index at the first (1 is
// flat).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/NameIndex.hpp"
#include "registration/ItemNames.hpp"

namespace dd::plugin {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBatch = 512;

std::optional<std::size_t> chain(std::span<const std::string_view> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

// Nanoseconds per lookup of `name` (the host's own text) by `find`, over one batch.
template <class Find>
double perLookup(Find find, std::string& name) {
  const auto start = Clock::now();
  for (int i = 0; i < kBatch; ++i) {
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(find(name));
  }
  const std::chrono::duration<double, std::nano> took = Clock::now() - start;
  return took.count() / kBatch;
}

template <const auto& Names>
void BM_Dispatch(benchmark::State& state) {
  static constexpr NameIndex<Names.size()> index{Names};
  const std::span<const std::string_view> names(Names);
  std::string first(names.front());
  std::string last(names.back());
  auto byIndex = [](const std::string& n) { return index.find(n); };
  auto byChain = [&](const std::string& n) { return chain(names, n); };
  double indexFirst = 0, indexLast = 0, chainFirst = 0, chainLast = 0;
  for (auto _ : state) {
    indexFirst += perLookup(byIndex, first);
    indexLast += perLookup(byIndex, last);
    chainFirst += perLookup(byChain, first);
    chainLast += perLookup(byChain, last);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["names"] = static_cast<double>(names.size());
  state.counters["index_first_ns"] = indexFirst / n;
  state.counters["index_last_ns"] = indexLast / n;
  state.counters["chain_first_ns"] = chainFirst / n;
  state.counters["chain_last_ns"] = chainLast / n;
  state.counters["ratio_last"] = chainLast / indexLast;
  state.counters["flatness"] = indexLast / indexFirst;
}
BENCHMARK_TEMPLATE(BM_Dispatch, kVariableNames)->Name("BM_Dispatch/variables");
BENCHMARK_TEMPLATE(BM_Dispatch, kCommandNames)->Name("BM_Dispatch/commands");
BENCHMARK_TEMPLATE(BM_Dispatch, kMenuNames)->Name("BM_Dispatch/menus");
BENCHMARK_TEMPLATE(BM_Dispatch, kMethodNames)->Name("BM_Dispatch/methods");
BENCHMARK_TEMPLATE(BM_Dispatch, kRelationNames)->Name("BM_Dispatch/unit_relations");
BENCHMARK_TEMPLATE(BM_Dispatch, kItemArrayNames)->Name("BM_Dispatch/item_arrays");
BENCHMARK_TEMPLATE(BM_Dispatch, kCollectionNames)->Name("BM_Dispatch/collections");

// A name of no item of the kind: the hash meets an empty slot.
void BM_DispatchMiss(benchmark::State& state) {
  static constexpr NameIndex<kVariableNames.size()> index{kVariableNames};
  const std::string name = "xmtr_specific_status_15";
  for (auto _ : state) benchmark::DoNotOptimize(index.find(name));
}
BENCHMARK(BM_DispatchMiss);

}  // namespace
}  // namespace dd::plugin
