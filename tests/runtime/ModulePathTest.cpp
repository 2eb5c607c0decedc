// Where a loaded file is, found from an address inside it.

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.hpp"
#include "runtime/Services.hpp"

namespace dd::rt {
namespace {

namespace fs = std::filesystem;

const int kInThisProgram = 0;

TEST(ModulePath, NamesTheProgramForAnAddressInIt) {
  const fs::path program = fs::canonical("/proc/self/exe");
  EXPECT_EQ(modulePath(&kInThisProgram), program);
  EXPECT_EQ(moduleDirectory(&kInThisProgram), program.parent_path());
}

TEST(ModulePath, AnAddressInNoFileIsAnError) {
  const int onTheStack = 0;
  EXPECT_EQ(test::raised([] { modulePath(nullptr); }).number(), errc::kFailed);
  EXPECT_EQ(test::raised([&] { modulePath(&onTheStack); }).number(), errc::kFailed);
}

}  // namespace
}  // namespace dd::rt
