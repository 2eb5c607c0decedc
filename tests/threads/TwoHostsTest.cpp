// Two hosts on two threads, each with the component loaded through the runtime, running
// whole sessions at the same time and again and again: they never meet. Each thread
// installs its own host classes (one thread is one apartment), and the component keeps no
// state, so both end with the digest a host alone gets. The thread-sanitizer preset runs
// this to find data races.

#include <gtest/gtest.h>

#include <array>
#include <exception>
#include <string>
#include <thread>

#include "LoadedComponent.hpp"
#include "SessionDigest.hpp"

namespace dd::testing {
namespace {

constexpr std::size_t kThreads = 2;
constexpr int kRounds = 10;

TEST(TwoHostsTest, SessionsOnTwoThreadsAtOnceGiveWhatOneHostAloneGives) {
  std::string alone;
  {
    auto host = host::openReferenceHost(componentFile());
    alone = runSession(*host);
  }
  ASSERT_FALSE(alone.empty());

  std::array<std::string, kThreads> failures;
  std::array<int, kThreads> matching{};
  std::array<std::thread, kThreads> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads[t] = std::thread([&, t] {
      try {
        for (int round = 0; round < kRounds; ++round) {
          auto host = host::openReferenceHost(componentFile());
          if (runSession(*host) == alone) ++matching[t];
        }
      } catch (const std::exception& e) {
        failures[t] = e.what();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], "") << "thread " << t;
    EXPECT_EQ(matching[t], kRounds) << "thread " << t << " got another digest";
  }
  std::cout << "two hosts: " << kThreads << " threads x " << kRounds << " rounds of "
            << std::count(alone.begin(), alone.end(), '\n') << " items and method runs\n";
}

}  // namespace
}  // namespace dd::testing
