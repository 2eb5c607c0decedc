// The simulated device's layout cache: a layout is made once and used again while the values
// its making read hold, and made anew when one of them changed (the index that selects an
// element of variable_array), never handed out stale.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "LayoutCache.hpp"
#include "SimulatorSupport.hpp"

namespace dd::testing {
namespace {

class LayoutCacheTest : public ::testing::Test {
 protected:
  LayoutCacheTest() : device_(componentFile(), RunningSimulator::steady()) {}

  const hart::TransactionLayout& layout(std::string_view command, int transaction) {
    const auto* summary = device_.layouts().command(command);
    if (!summary) throw std::runtime_error("no command " + std::string(command));
    return cache_.layout(device_.layouts(), *summary, transaction);
  }

  // The names of the reply's items, in wire order.
  std::vector<std::string> replyNames(std::string_view command, int transaction) {
    std::vector<std::string> names;
    for (const auto& item : layout(command, transaction).reply) names.push_back(item.name);
    return names;
  }

  // The same layout made without the cache.
  std::vector<std::string> madeNames(std::string_view command, int transaction) {
    std::vector<std::string> names;
    for (const auto& item : device_.layouts().layout(command, transaction).reply) {
      names.push_back(item.name);
    }
    return names;
  }

  // The index of the n-th element of variable_array.
  std::int16_t elementIndex(std::size_t n) {
    const auto array = device_.layouts().host().buildArray("variable_array");
    return static_cast<std::int16_t>(*array->elements()->entries().at(n)->index());
  }

  pelora_sim::SimulatedDevice device_;
  pelora_sim::LayoutCache cache_;
};

TEST_F(LayoutCacheTest, ALayoutThatFollowsNoValueIsMadeOnce) {
  const auto first = replyNames("read_dynamic_variables_and_pv_current", 0);
  // Values it does not follow change between requests, as the process values do.
  device_.setValue("sensor_value", Value::Single(9.5f));
  const auto second = replyNames("read_dynamic_variables_and_pv_current", 0);
  EXPECT_EQ(cache_.made(), 1u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second, madeNames("read_dynamic_variables_and_pv_current", 0));
}

TEST_F(LayoutCacheTest, ALayoutIsMadeAnewWhenTheIndexItFollowedChanged) {
  const auto element = [&](std::int16_t index) {
    device_.setValue("variable_array_index", Value::Integer(index));
    const auto names = replyNames("read_member_of_variable_array", 1);
    EXPECT_EQ(names, madeNames("read_member_of_variable_array", 1)) << "index " << index;
    return names.back();
  };
  const std::int16_t first = elementIndex(0);
  const std::int16_t second = elementIndex(1);
  const auto atFirst = element(first);
  EXPECT_EQ(element(first), atFirst);
  EXPECT_EQ(cache_.made(), 1u);
  EXPECT_NE(element(second), atFirst);
  EXPECT_EQ(cache_.made(), 2u);
  EXPECT_EQ(element(first), atFirst);
  EXPECT_EQ(cache_.made(), 3u);
}

TEST_F(LayoutCacheTest, LayoutsOfOtherTransactionsAreKeptApart) {
  device_.setValue("variable_array_index", Value::Integer(elementIndex(0)));
  const auto any = replyNames("read_member_of_variable_array", 1);
  const auto coded = replyNames("read_member_of_variable_array", 2);
  EXPECT_NE(coded, any);
  EXPECT_EQ(coded, madeNames("read_member_of_variable_array", 2));
  EXPECT_EQ(replyNames("read_member_of_variable_array", 1), any);
  EXPECT_EQ(cache_.made(), 2u);
}

}  // namespace
}  // namespace dd::testing
