// The item tables: the counts of each kind, and no name used twice, within or across kinds.

#include "registration/ItemNames.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dd::plugin {
namespace {

// The per-kind lists must add up to kItemCount, and each kind must hold its fixed count. The seven
// counts here sum to 217.
TEST(ItemNames, KindsHoldTheirCounts) {
  std::size_t total = 0;
  for (const auto& list : kItemLists) total += list.names.size();
  EXPECT_EQ(total, kItemCount);
  EXPECT_EQ(kVariableNames.size(), 132u);
  EXPECT_EQ(kCommandNames.size(), 23u);
  EXPECT_EQ(kMenuNames.size(), 41u);
  EXPECT_EQ(kMethodNames.size(), 5u);
  EXPECT_EQ(kRelationNames.size(), 11u);
  EXPECT_EQ(kItemArrayNames.size(), 2u);
  EXPECT_EQ(kCollectionNames.size(), 3u);
}

// One set spans all kinds, so a name repeated within one kind or across two kinds fails
// insert().second.
TEST(ItemNames, NoNameIsUsedTwice) {
  std::set<std::string_view> seen;
  for (const auto& list : kItemLists) {
    for (const auto name : list.names) EXPECT_TRUE(seen.insert(name).second) << name;
  }
}

// Of 0 to 21, only 15 through 18 must be missing, so 18 of the 22 names exist.
TEST(ItemNames, StatusBytesSkipFifteenToEighteen) {
  const std::set<std::string_view> names(kVariableNames.begin(), kVariableNames.end());
  for (int n = 0; n <= 21; ++n) {
    const bool exists = n <= 14 || n >= 19;
    EXPECT_EQ(names.count("xmtr_specific_status_" + std::to_string(n)), exists ? 1u : 0u) << n;
  }
}

}  // namespace
}  // namespace dd::plugin
