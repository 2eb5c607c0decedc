// Name lookup is exact and case-sensitive, and builder rows land at their item's position.

#include "frame/BuilderTable.hpp"
#include "frame/NameIndex.hpp"
#include "registration/ItemNames.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dd::plugin {
namespace {

constexpr NameIndex kVariables{kVariableNames};

struct LookupCase {
  std::string_view name;
  std::optional<std::size_t> position;
};

TEST(NameIndex, MatchesOnlyTheExactName) {
  const LookupCase cases[] = {
      {"units_code", 0},
      {"tag", 17},
      {"__ZEL__InterfaceVersion", 131},
      {"Tag", std::nullopt},    // case counts
      {"tag ", std::nullopt},   // a trailing blank counts
      {" tag", std::nullopt},
      {"ta", std::nullopt},     // no prefix matching
      {"", std::nullopt},
      {"pv", std::nullopt},     // a collection, not a variable
      {std::string_view("tag\0", 4), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(kVariables.find(c.name), c.position) << c.name;
}

// The index is built at compile time and asked at run time: both must hash alike, for
// every name of every kind, short and long.
template <const auto& Names>
void expectEveryNameAtItsPosition() {
  static constexpr NameIndex<Names.size()> index{Names};
  static_assert(index.unique());
  for (std::size_t i = 0; i < Names.size(); ++i) {
    const std::string copy(Names[i]);  // the host's own text, not the table's
    EXPECT_EQ(index.find(copy), i) << copy;
    EXPECT_EQ(index.find(copy + "_"), std::nullopt) << copy;
  }
}

TEST(NameIndex, FindsEveryNameOfEveryKindAtItsPosition) {
  expectEveryNameAtItsPosition<kVariableNames>();
  expectEveryNameAtItsPosition<kCommandNames>();
  expectEveryNameAtItsPosition<kMenuNames>();
  expectEveryNameAtItsPosition<kMethodNames>();
  expectEveryNameAtItsPosition<kRelationNames>();
  expectEveryNameAtItsPosition<kItemArrayNames>();
  expectEveryNameAtItsPosition<kCollectionNames>();
}

// Names of up to eight bytes are read in other widths than longer ones, at compile time
// and at run time alike: every length, names that differ in one byte only (first, middle
// or last), and texts one byte longer or unlisted.
inline constexpr std::array<std::string_view, 16> kShortNames = {
    "a",    "b",     "ab",     "ba",      "abc",      "axc",      "abx",      "abcd",
    "xbcd", "abxd",  "abcde",  "abxde",   "abcdef",   "abcdefg",  "abcxefg",  "abcdefgh",
};

TEST(NameIndex, TellsShortNamesApartByEveryByte) {
  static constexpr NameIndex<kShortNames.size()> index{kShortNames};
  static_assert(index.unique());
  for (std::size_t i = 0; i < kShortNames.size(); ++i) {
    const std::string copy(kShortNames[i]);
    EXPECT_EQ(index.find(copy), i) << copy;
    EXPECT_EQ(index.find(copy + "z"), std::nullopt) << copy;
  }
  for (const std::string_view miss : {"", "c", "bb", "abd", "abcx", "abcdx", "abcdefx"}) {
    EXPECT_EQ(index.find(miss), std::nullopt) << miss;
  }
}

// Constant tables: the lookups are answered at compile time too.
static_assert(kVariables.unique());
static_assert(!NameIndex<3>{std::array<std::string_view, 3>{"pv", "sv", "pv"}}.unique());
static_assert(kVariables.find("device_status") == 25);
static_assert(!kVariables.find("xmtr_specific_status_15"));

int builtA = 0;
int builtB = 0;
using Counter = void (*)();

constexpr BuilderTable<Counter, 3> kTable{
    kCollectionNames,
    std::array<NamedBuilder<Counter>, 2>{{{"DTMData", [] { ++builtA; }}, {"pv", [] { ++builtB; }}}}};

TEST(BuilderTable, FindsRowsByNameAndLeavesOthersWithout) {
  for (const std::string_view name : {"pv", "DTMData"}) {
    const Counter* builder = kTable.find(name);
    ASSERT_NE(builder, nullptr) << name;
    if (builder) (*builder)();
  }
  EXPECT_EQ(builtA, 1);
  EXPECT_EQ(builtB, 1);
  EXPECT_EQ(kTable.find("sv"), nullptr);  // an item without a builder
  EXPECT_TRUE(kTable.contains("sv"));
  EXPECT_EQ(kTable.find("PV"), nullptr);
  EXPECT_FALSE(kTable.contains("PV"));
  EXPECT_EQ(kTable.builtCount(), 2u);
}

}  // namespace
}  // namespace dd::plugin
