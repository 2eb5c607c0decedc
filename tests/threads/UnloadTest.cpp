// Load, use, release everything, free unused components, load again, many times in one
// process: the component answers DllCanUnloadNow truly each time, the runtime unloads it,
// the file really leaves the process, and the heap does not grow from round to round.

#include <gtest/gtest.h>

#include <malloc.h>

#include <fstream>
#include <string>

#include "LoadedComponent.hpp"
#include "SessionDigest.hpp"
#include "runtime/Component.hpp"

namespace dd::testing {
namespace {

constexpr int kUnloadRounds = 40;
constexpr int kWarmUp = 5;

// Whether the file is mapped into this process (the loader's view, not the runtime's).
bool mapped(const std::filesystem::path& file) {
  std::ifstream maps("/proc/self/maps");
  const std::string name = std::filesystem::canonical(file).string();
  std::string line;
  while (std::getline(maps, line)) {
    if (line.ends_with(name)) return true;
  }
  return false;
}

TEST(UnloadTest, LoadUseReleaseAndUnloadAgainAndAgain) {
  std::size_t heapAfterWarmUp = 0;
  std::size_t heapAtEnd = 0;
  std::string firstDigest;
  for (int round = 0; round < kUnloadRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      auto component = rt::Component::load(componentFile());
      auto host = host::openReferenceHost(componentFile());
      EXPECT_FALSE(component->canUnloadNow()) << "the host holds the component's objects";
      const std::string digest = runSession(*host);
      if (round == 0) firstDigest = digest;
      EXPECT_EQ(digest, firstDigest);
      host.reset();
      EXPECT_TRUE(component->canUnloadNow()) << "no object of the component is left";
    }
    EXPECT_EQ(rt::freeUnusedComponents(), 1u);
    EXPECT_FALSE(rt::isLoaded(componentFile()));
    EXPECT_FALSE(mapped(componentFile())) << "the loader kept the component mapped";
    const std::size_t heap = mallinfo2().uordblks;
    if (round == kWarmUp) heapAfterWarmUp = heap;
    if (round == kUnloadRounds - 1) heapAtEnd = heap;
  }
  std::cout << "unload: " << kUnloadRounds << " rounds of load, session, release and unload; heap "
            << heapAfterWarmUp << " bytes after round " << kWarmUp << ", " << heapAtEnd
            << " after the last\n";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Rounds leave nothing behind: the heap in use stays where the first rounds left it, give
  // or take the allocator's own bookkeeping.
  EXPECT_LE(heapAtEnd, heapAfterWarmUp + 64 * 1024);
#endif
}

}  // namespace
}  // namespace dd::testing
