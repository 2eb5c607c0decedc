// A whole session with each host call failing in turn: the eight Init operations, the
// lookups, a build of every registered item and every method run with and without an abort.
// Whichever host call fails, the operation running ends with that error as the host raised
// it, nothing crashes or leaks, and the same host then runs the operation as before.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FaultSweep.hpp"
#include "LoadedComponent.hpp"
#include "SessionOperations.hpp"
#include "SweepStride.hpp"

namespace dd::testing {
namespace {

constexpr std::size_t kRegisteredItems = 217;
constexpr std::size_t kMethods = 5;

// The first and the last build of each kind: what a host whose Init failed must build again.
std::set<std::size_t> sampleBuilds(const std::vector<SessionOperation>& builds) {
  std::map<std::int32_t, std::size_t> first;
  std::map<std::int32_t, std::size_t> last;
  for (std::size_t i = 0; i < builds.size(); ++i) {
    first.try_emplace(*builds[i].builtKind, i);
    last[*builds[i].builtKind] = i;
  }
  std::set<std::size_t> chosen;
  for (const auto& [kind, index] : first) chosen.insert(index);
  for (const auto& [kind, index] : last) chosen.insert(index);
  return chosen;
}

TEST(FaultSweep, EveryHostCallOfASessionFailsInTurnAndTheHostRecovers) {
  const std::uint64_t stride = sweepStride();
  SweepTally tally;
  auto host = host::openReferenceHost(componentFile());

  const InitReference init = countInit(*host);
  ASSERT_EQ(init.hostCalls.size(), init.counted) << "Init: host calls recorded and counted";
  const auto builds = itemBuilds(*host);
  ASSERT_EQ(builds.size(), kRegisteredItems);
  const auto runs = methodRuns(*host);
  ASSERT_EQ(runs.size(), 2 * kMethods);

  // The session after Init, in order, on this host; Init last, on hosts of its own.
  std::uint64_t counted = tally.countedCalls();
  const auto callsSince = [&] {
    return tally.countedCalls() - std::exchange(counted, tally.countedCalls());
  };
  sweepOperation(*host, preparingLookups(), stride, tally);
  const std::uint64_t lookupCalls = callsSince();
  std::vector<SampleBuild> samples;
  const auto sampled = sampleBuilds(builds);
  for (std::size_t i = 0; i < builds.size(); ++i) {
    const auto reference = sweepOperation(*host, builds[i], stride, tally);
    if (reference && sampled.contains(i)) samples.push_back({builds[i], *reference});
  }
  const std::uint64_t buildCalls = callsSince();
  for (const auto& run : runs) sweepOperation(*host, run, stride, tally);
  const std::uint64_t runCalls = callsSince();
  sweepInit(init, samples, stride, tally);

  std::cout << "fault sweep: " << tally.countedCalls() << " host calls (Init "
            << init.hostCalls.size() << ", prepareLookups " << lookupCalls << ", builds "
            << buildCalls << ", method runs " << runCalls << "), "
            << (stride == 1 ? "every position" : "1 position in " + std::to_string(stride))
            << " swept\n"
            << "fault sweep: " << tally.heldCount() << " of " << tally.swept()
            << " positions held\n";
  for (const auto& failure : tally.failures()) ADD_FAILURE() << failure;
  EXPECT_GT(tally.swept(), 0u);
  EXPECT_EQ(tally.heldCount(), tally.swept());
}

}  // namespace
}  // namespace dd::testing
