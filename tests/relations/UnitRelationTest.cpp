// The eleven unit relations as the host holds them after a build, and what a relation
// keeps when its chained references do not resolve.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ItemIdText.hpp"
#include "LoadedComponent.hpp"
#include "TestNames.hpp"
#include "host/HostChanges.hpp"

namespace dd::testing {
namespace {

using host::RedirectMember;
using host::RemoveElement;
using host::RemoveMember;

// The result for a null member list is "(no list)", which keeps it apart from an empty list, whose
// result is {}.
std::vector<std::string> memberTexts(const host::Relation& relation) {
  if (!relation.members()) return {"(no list)"};
  std::vector<std::string> texts;
  for (const auto& id : relation.members()->entries()) texts.push_back(idText(id));
  return texts;
}

// One row of kRelations: the relation's name, the idText of its unit, and the idText of each
// member in list order.
struct Expected {
  const char* relation;
  const char* unit;
  std::vector<std::string> members;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Expected& c, std::ostream* out) {
  *out << c.relation;
}

// clang-format off
const Expected kRelations[] = {
    {"pv_unit_relation", "prime_unit", {"sensor_value", "sensor_lower_limit", "sensor_upper_limit"}},
    {"sv_unit_relation", "sensor2_digital_units", {"sensor2_value"}},
    {"range_unit_relation", "input_units", {"input_upper_value", "input_lower_value"}},
    {"zeroPointCH1_unit_relation", "zeroPointUnitCH1", {"zeroPointCH1"}},
    {"zeroPointCH2_unit_relation", "zeroPointUnitCH2", {"zeroPointCH2"}},
    {"setpoint_unit_relation", "setpointunit", {"setpoint"}},
    {"lc1_unit_relation", "unitLC1", {"lc1AlarmThreshold", "lc1OffThreshold", "lc1OnThreshold"}},
    {"lc2_unit_relation", "unitLC2", {"lc2AlarmThreshold", "lc2OffThreshold", "lc2OnThreshold"}},
    {"lc3_unit_relation", "unitLC3", {"lc3AlarmThreshold", "lc3OffThreshold", "lc3OnThreshold"}},
    {"lc4_unit_relation", "unitLC4", {"lc4AlarmThreshold", "lc4OffThreshold", "lc4OnThreshold"}},
    {"lc5_unit_relation", "unitLC5", {"lc5AlarmThreshold", "lc5OffThreshold", "lc5OnThreshold"}},
};
// clang-format on

class UnitRelationTableTest : public PreparedComponentTest,
                              public ::testing::WithParamInterface<Expected> {};

// The log is cleared first so the last check sees only what this build wrote. A build whose
// references all resolve must write nothing.
TEST_P(UnitRelationTableTest, UnitAndMembersInTableOrder) {
  const Expected& e = GetParam();
  host().log().clear();
  const auto relation = host().buildRelation(e.relation);
  EXPECT_EQ(idText(relation->unit()), e.unit);
  EXPECT_EQ(memberTexts(*relation), e.members);
  EXPECT_TRUE(host().log().lines().empty());
}

// Building the same relation twice must put a new member list object in place, with the same
// contents. If the second build added to the first list instead, each member would appear twice.
TEST_P(UnitRelationTableTest, RebuildingReplacesTheMembers) {
  const Expected& e = GetParam();
  const auto first = host().buildRelation(e.relation)->members();
  const auto relation = host().buildRelation(e.relation);
  EXPECT_NE(relation->members(), first) << "a new member list";
  EXPECT_EQ(memberTexts(*relation), e.members);
}

// The relation names are used directly as test names, so each must already be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(AllRelations, UnitRelationTableTest, ::testing::ValuesIn(kRelations),
                         [](const auto& p) { return std::string(p.param.relation); });

// One failure case: the host changes are applied before the build, then the unit and members the
// build should leave are compared, along with the exact log lines it writes.
struct Failure {
  const char* label;
  std::vector<host::HostChange> changes;
  const char* relation;
  std::string unit;  // "not set" when this call set none
  std::vector<std::string> members;
  std::vector<std::string> log;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Failure& c, std::ostream* out) {
  *out << c.label;
}

// Every expected log line is this prefix, then the position text written in each kFailures row,
// then the message. kNothing is the message for a reference that resolved to no item.
const std::string kBase = "11/98/0101/Pelora-S_Base.ddl: ";
const std::string kNothing = ": reference evaluates to Nothing";

// clang-format off
const Failure kFailures[] = {
    {"element 2 missing", {RemoveElement{"dynamic_variables", 2}}, "sv_unit_relation", "not set", {},
     {kBase + " 34, 32" + kNothing, kBase + " 34, 32" + kNothing, kBase + " 35, 32" + kNothing, kBase + " 35, 32" + kNothing}},
    {"member UPPER_RANGE_VALUE missing", {RemoveMember{"pv", "UPPER_RANGE_VALUE"}}, "range_unit_relation",
     "input_units", {"input_lower_value"}, {kBase + " 43, 32" + kNothing}},
    {"unit member missing", {RemoveMember{"pv", "RANGE_UNITS"}}, "range_unit_relation",
     "not set", {"input_upper_value", "input_lower_value"}, {kBase + " 42, 32" + kNothing}},
    {"unit is no variable", {RedirectMember{"pv", "DIGITAL_UNITS", "root_menu", ItemKind::kMenu}}, "pv_unit_relation",
     "not set", {"sensor_value", "sensor_lower_limit", "sensor_upper_limit"},
     {kBase + " 23, 32: reference must evaluate to variables"}},
    {"dependent is no variable", {RedirectMember{"pv", "LOWER_SENSOR_LIMIT", "sv", ItemKind::kCollection}}, "pv_unit_relation",
     "prime_unit", {"sensor_value", "sensor_upper_limit"}, {kBase + " 27, 32: reference must evaluate to variables"}},
    {"another variable is taken as it is", {RedirectMember{"pv", "DIGITAL_VALUE", "tag", ItemKind::kVariable}}, "pv_unit_relation",
     "prime_unit", {"tag", "sensor_lower_limit", "sensor_upper_limit"}, {}},
    {"named relations look nothing up", {RemoveElement{"dynamic_variables", 1}, RemoveElement{"dynamic_variables", 2}},
     "lc4_unit_relation", "unitLC4", {"lc4AlarmThreshold", "lc4OffThreshold", "lc4OnThreshold"}, {}},
};
// clang-format on

class UnitRelationFailureTest : public PreparedComponentTest,
                                public ::testing::WithParamInterface<Failure> {};

// The changes are applied before the log is cleared, so only the build's own lines are compared.
// Across the rows, a member whose reference fails is dropped and the others are kept in order. A
// unit that fails is left unset. Each failure adds its own log line. A reference redirected to
// another variable is taken as it is, with no line. For example, without RANGE_UNITS the range
// relation keeps both members, has no unit, and logs one line.
TEST_P(UnitRelationFailureTest, FailedReferencesAreLeftOut) {
  const Failure& f = GetParam();
  host::applyChanges(host(), f.changes);
  host().log().clear();
  const auto relation = host().buildRelation(f.relation);
  EXPECT_EQ(idText(relation->unit()), f.unit);
  EXPECT_EQ(memberTexts(*relation), f.members);
  EXPECT_EQ(host().log().lines(), f.log);
}

// Each case is named by testName applied to its label.
INSTANTIATE_TEST_SUITE_P(Hosts, UnitRelationFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& p) { return testName(p.param.label); });

// The first build sets prime_unit. After element 1 of dynamic_variables is removed, the rebuild
// sets no unit, so the unit from the first build stays. The member list is still replaced, here by
// an empty one, because none of the members resolve any more.
TEST_F(PreparedComponentTest, AFailedUnitKeepsTheUnitOfAnEarlierBuild) {
  EXPECT_EQ(idText(host().buildRelation("pv_unit_relation")->unit()), "prime_unit");
  const host::HostChange missing[] = {RemoveElement{"dynamic_variables", 1}};
  host::applyChanges(host(), missing);
  const auto relation = host().buildRelation("pv_unit_relation");
  EXPECT_EQ(idText(relation->unit()), "prime_unit");
  EXPECT_EQ(memberTexts(*relation), std::vector<std::string>{}) << "a new, empty member list";
}

// Only calls on relation and member-list objects are kept, and creations ("new") are left out. For
// lc1's three members the expected order is: the unit is set, a fresh list is installed, and then,
// for each member, Members is fetched again before Add. The unit is therefore in place before the
// old member list is dropped.
TEST_F(PreparedComponentTest, TheUnitIsSetBeforeTheMemberListIsReplaced) {
  host().recorder().setEnabled(true);
  host().buildRelation("lc1_unit_relation");
  std::vector<std::string> calls;
  for (const auto& call : host().recorder().calls()) {
    const bool relationCall =
        call.className == "DDRelation" || call.className == "DDRelationMemberList";
    if (relationCall && call.operation != "new") {
      calls.push_back(call.operation);
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"IDDRelation.SetUnit", "IDDRelation.SetMembers",
                                             "IDDRelation.Members", "IDDRelationMemberList.Add",
                                             "IDDRelation.Members", "IDDRelationMemberList.Add",
                                             "IDDRelation.Members", "IDDRelationMemberList.Add"}));
}

}  // namespace
}  // namespace dd::testing
