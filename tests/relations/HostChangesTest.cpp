// Changes to the host's arrays and collections that tests and ddinspect make: each is
// checked before any is made, so a change the host cannot make changes nothing.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LoadedComponent.hpp"
#include "TestNames.hpp"
#include "host/HostChanges.hpp"

namespace dd::testing {
namespace {

using host::RedirectMember;
using host::RemoveElement;
using host::RemoveMember;

// One change that applyChanges must refuse: the label names the test case, and description is the
// exact text the error must carry.
struct Refused {
  const char* label;
  host::HostChange change;
  std::string description;
};

// gtest calls this to print a parameter, so a failing case shows its label instead of the struct's
// raw bytes.
void PrintTo(const Refused& r, std::ostream* out) {
  *out << r.label;
}

// clang-format off
const Refused kRefused[] = {
    {"no such array", RemoveElement{"pv", 1}, "there is no item array \"pv\""},
    {"no such element", RemoveElement{"dynamic_variables", 3}, "the item array \"dynamic_variables\" has no element 3"},
    {"no such collection", RemoveMember{"dynamic_variables", "X"}, "there is no collection \"dynamic_variables\""},
    {"no such member", RemoveMember{"pv", "digital_value"}, "the collection \"pv\" has no member \"digital_value\""},
    {"no such target", RedirectMember{"sv", "DIGITAL_VALUE", "sensor_value", ItemKind::kMenu}, "there is no menu \"sensor_value\" to refer to"},
    {"no such kind", RedirectMember{"sv", "DIGITAL_VALUE", "sensor_value", 42}, "there is no item of kind 42 \"sensor_value\" to refer to"},
};
// clang-format on

class RefusedChangeTest : public PreparedComponentTest,
                          public ::testing::WithParamInterface<Refused> {};

// The refused change is put after a removal the host could make on its own. If applyChanges made
// changes as it went, pv would lose DIGITAL_VALUE before the refusal. So the counts checked after
// the catch show that nothing was applied.
TEST_P(RefusedChangeTest, ChangesNothing) {
  const Refused& r = GetParam();
  // A change the host can make, listed first, is not made either.
  const std::vector<host::HostChange> changes = {RemoveMember{"pv", "DIGITAL_VALUE"}, r.change};
  try {
    host::applyChanges(host(), changes);
    // Reached only when applyChanges returned normally, which this case must not do.
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), errc::kInvalidArgument);
    EXPECT_EQ(e.source(), host::kHostChangesSource);
    EXPECT_EQ(e.description(), r.description);
  }
  // These are the counts the test expects of an untouched prepared host. A removal of
  // DIGITAL_VALUE that went through would leave pv one member short.
  EXPECT_EQ(host().collection("pv")->members()->entries().size(), 15u);
  EXPECT_EQ(host().itemArray("dynamic_variables")->elements()->entries().size(), 2u);
}

// Each name comes from testName applied to the case's label, so the labels in kRefused must give
// distinct names.
INSTANTIATE_TEST_SUITE_P(Changes, RefusedChangeTest, ::testing::ValuesIn(kRefused),
                         [](const auto& p) { return testName(p.param.label); });

// The fixture here is LoadedComponentTest, not PreparedComponentTest. The element list of
// dynamic_variables has not been built yet, so even removing element 1, which a prepared host
// accepts, throws Error.
TEST_F(LoadedComponentTest, ListsThatWereNeverBuiltCannotBeChanged) {
  const std::vector<host::HostChange> changes = {RemoveElement{"dynamic_variables", 1}};
  EXPECT_THROW(host::applyChanges(host(), changes), Error);
}

TEST_F(PreparedComponentTest, ChangesAreDescribedInWords) {
  EXPECT_EQ(host::describe(RemoveElement{"dynamic_variables", 1}),
            "element 1 of dynamic_variables removed");
  EXPECT_EQ(host::describe(RemoveMember{"pv", "UPPER_RANGE_VALUE"}),
            "member UPPER_RANGE_VALUE of pv removed");
  EXPECT_EQ(host::describe(RedirectMember{"pv", "RANGE_UNITS", "root_menu", ItemKind::kMenu}),
            "member RANGE_UNITS of pv refers to menu root_menu");
}

// A duplicate removal is accepted rather than refused. After the first change, element 1 is
// already gone, the second has nothing to remove, and only the element with index 2 is left.
TEST_F(PreparedComponentTest, RemovingTheSameElementTwiceRemovesIt) {
  const std::vector<host::HostChange> changes = {RemoveElement{"dynamic_variables", 1},
                                                 RemoveElement{"dynamic_variables", 1}};
  host::applyChanges(host(), changes);
  const auto& elements = host().itemArray("dynamic_variables")->elements()->entries();
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements.front()->index(), 2);
}

}  // namespace
}  // namespace dd::testing
