// The item arrays and collections end to end: variable_array in its table order with the
// two elements reached through pv, lists that are replaced on every build, and the elements
// 145 and 146 when pv or dynamic_variables lack what they reach.

#include <gtest/gtest.h>

#include <map>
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

// "index item" per element, in list order.
std::vector<std::string> elementTexts(const host::ItemArray& array) {
  // An array whose element list was never set renders as "(no list)", so the expectation fails
  // instead of the test crashing.
  if (!array.elements()) return {"(no list)"};
  std::vector<std::string> texts;
  for (const auto& e : array.elements()->entries()) {
    // A missing index shows as "?". idText renders the item id, for example "pv (collection)" or
    // "not set" in the tables below.
    texts.push_back((e->index() ? std::to_string(*e->index()) : "?") + " " + idText(e->itemId()));
  }
  return texts;
}

std::vector<std::string> memberTexts(const host::ItemCollection& collection) {
  // Same as for arrays. A member without a name shows as "?".
  if (!collection.members()) return {"(no list)"};
  std::vector<std::string> texts;
  for (const auto& m : collection.members()->entries()) {
    texts.push_back(m->name().value_or("?") + " " + idText(m->itemId()));
  }
  return texts;
}

// clang-format off
const std::vector<std::string> kVariableArray = {
    "2 hold_status", "18 simulation_value", "32 errormessage", "33 manualhold", "34 version",
    "48 zeroPointCH1", "49 slopeCH1", "50 zeroPointUnitCH1", "53 zeroPointCH2", "54 slopeCH2",
    "55 zeroPointUnitCH2", "51 timeCH1", "52 dateCH1", "56 timeCH2", "57 dateCH2",
    "64 dravActiveProg", "65 dravAutomatik", "66 dravExtControl", "67 holdSource", "68 assemblyPosition",
    "80 mirvActiveProg", "81 mirvAutomatic", "82 mirvExtControl", "96 controller", "98 setvalue",
    "100 setpointunit", "101 unitLC1", "102 unitLC2", "103 unitLC3", "104 unitLC4", "105 unitLC5",
    "112 lc1", "113 lc2", "114 lc3", "115 lc4", "116 lc5",
    "145 sensor_lower_limit", "146 sensor_upper_limit",
    "148 setpointBuffer_1", "149 timeBuffer_1", "150 dateBuffer_1",
    "151 setpointBuffer_2", "152 timeBuffer_2", "153 dateBuffer_2",
};
// clang-format on

// kVariableArray with the items of some indexes replaced.
std::vector<std::string> variableArrayWith(const std::map<int, std::string>& items) {
  // Replaces the item of each entry that starts with the index and a blank. {145, "not set"} turns
  // "145 sensor_lower_limit" into "145 not set". The blank keeps index 14 from matching "145 ...".
  // An index with no entry changes nothing.
  auto texts = kVariableArray;
  for (const auto& [index, item] : items) {
    for (auto& text : texts) {
      if (text.starts_with(std::to_string(index) + " ")) text = std::to_string(index) + " " + item;
    }
  }
  return texts;
}

TEST_F(PreparedComponentTest, VariableArrayKeepsItsTableOrder) {
  // Clears the log first, so only this build's diagnostics are checked. A plain build must log
  // nothing.
  host().log().clear();
  const auto array = host().buildArray("variable_array");
  EXPECT_EQ(elementTexts(*array), kVariableArray);
  for (const auto& e : array->elements()->entries()) {
    EXPECT_EQ(e->description(), "") << *e->index();
    EXPECT_EQ(e->help(), "") << *e->index();
  }
  EXPECT_TRUE(host().log().lines().empty());
}

TEST_F(PreparedComponentTest, DynamicVariablesAreThePrimaryAndSecondaryCollections) {
  const auto array = host().buildArray("dynamic_variables");
  EXPECT_EQ(elementTexts(*array),
            (std::vector<std::string>{"1 pv (collection)", "2 sv (collection)"}));
  // The descriptions are multilingual texts kept verbatim. The elements have no help checked here.
  EXPECT_EQ(array->elements()->entries()[0]->description(), "PV|fr|VP|de|PV|kt|.b.PV.e.");
  EXPECT_EQ(array->elements()->entries()[1]->description(), "SV|fr|SV|de|SV|kt|.b.SV.e.");
}

TEST_F(PreparedComponentTest, CollectionsListTheirMembersInOrder) {
  EXPECT_EQ(
      memberTexts(*host().buildCollection("pv")),
      (std::vector<std::string>{
          "DIGITAL_UNITS prime_unit", "DIGITAL_VALUE sensor_value", "SENSOR_UNITS sensor_units",
          "UPPER_SENSOR_LIMIT sensor_upper_limit", "LOWER_SENSOR_LIMIT sensor_lower_limit",
          "MINIMUM_SPAN sensor_minimum_span", "DAMPING_VALUE sensor_damping_value",
          "ANALOG_VALUE analog_value", "ALARM_CODE analog_alarm_code",
          "PERCENT_RANGE input_percent_range", "TRANSFER_FUNCTION input_transfer_function",
          "RANGE_UNITS input_units", "UPPER_RANGE_VALUE input_upper_value",
          "LOWER_RANGE_VALUE input_lower_value", "SENSOR_SERIAL_NUMBER sensor_serial_number"}));
  EXPECT_EQ(memberTexts(*host().buildCollection("sv")),
            (std::vector<std::string>{"DIGITAL_UNITS sensor2_digital_units",
                                      "DIGITAL_VALUE sensor2_value"}));
  const auto dtm = host().buildCollection("DTMData");
  EXPECT_EQ(memberTexts(*dtm), (std::vector<std::string>{"TAG tag", "ADDRESSNr polling_address"}));
  EXPECT_FALSE(dtm->label());
  EXPECT_FALSE(dtm->help());
}

TEST_F(PreparedComponentTest, RebuildingReplacesTheListsAndNeverAccumulates) {
  // Keeps the lists from before the rebuild, so the test can compare identities and sizes
  // afterward.
  const auto elements = host().itemArray("variable_array")->elements();
  const auto members = host().collection("pv")->members();
  // 44 is the length of kVariableArray, and 15 is the member count of pv, so a rebuild does not
  // add to the previous entries.
  EXPECT_EQ(host().buildArray("variable_array")->elements()->entries().size(), 44u);
  EXPECT_EQ(host().buildCollection("pv")->members()->entries().size(), 15u);
  // After a rebuild, each item holds a new list object.
  EXPECT_NE(host().itemArray("variable_array")->elements(), elements);
  EXPECT_NE(host().collection("pv")->members(), members);
  EXPECT_EQ(elements->entries().size(), 44u) << "the earlier list is left as it was";
}

struct ChainedElements {
  const char* label;
  std::vector<host::HostChange> changes;
  std::vector<std::string> elements;
  std::vector<std::string> log;
};

// Test names and failure messages show the case by its name.
void PrintTo(const ChainedElements& c, std::ostream* out) {
  *out << c.label;
}

// The prefix and suffix of the diagnostic lines that failed element references produce.
const std::string kV0 = "11/98/0101/V0_Korvan-Basic_base.ddl: ";
const std::string kEvaluatesToNothing = ": reference evaluates to Nothing";

// clang-format off
const ChainedElements kChainedElements[] = {
    {"member LOWER_SENSOR_LIMIT missing", {RemoveMember{"pv", "LOWER_SENSOR_LIMIT"}},
     variableArrayWith({{145, "not set"}}), {kV0 + "236, 46" + kEvaluatesToNothing}},
    {"element 1 of dynamic_variables missing", {RemoveElement{"dynamic_variables", 1}},
     variableArrayWith({{145, "not set"}, {146, "not set"}}),
     {kV0 + "236, 46" + kEvaluatesToNothing, kV0 + "236, 46" + kEvaluatesToNothing, kV0 + "237, 46" + kEvaluatesToNothing, kV0 + "237, 46" + kEvaluatesToNothing}},
    {"a member that is no variable is taken as it is", {RedirectMember{"pv", "UPPER_SENSOR_LIMIT", "root_menu", ItemKind::kMenu}},
     variableArrayWith({{146, "root_menu (menu)"}}), {}},
};
// clang-format on

class ChainedElementTest : public PreparedComponentTest,
                           public ::testing::WithParamInterface<ChainedElements> {};

// Applies the host changes, then clears the log, so only the lines from the rebuild are compared.
// Failed elements keep their positions and show as "not set". A member that resolves to a menu is
// kept as a menu.
TEST_P(ChainedElementTest, ElementsKeepTheirPlace) {
  const ChainedElements& c = GetParam();
  host::applyChanges(host(), c.changes);
  host().log().clear();
  EXPECT_EQ(elementTexts(*host().buildArray("variable_array")), c.elements);
  EXPECT_EQ(host().log().lines(), c.log);
}

// testName turns the spaced labels into names gtest accepts.
INSTANTIATE_TEST_SUITE_P(Hosts, ChainedElementTest, ::testing::ValuesIn(kChainedElements),
                         [](const auto& p) { return testName(p.param.label); });

TEST_F(PreparedComponentTest, AFailedElementIsStillAppendedWithItsTexts) {
  const host::HostChange missing[] = {RemoveMember{"pv", "LOWER_SENSOR_LIMIT"}};
  host::applyChanges(host(), missing);
  // Position 36 of kVariableArray is "145 sensor_lower_limit", the element that reaches
  // LOWER_SENSOR_LIMIT through pv.
  const auto& element = host().itemArray("variable_array")->elements()->entries()[36];
  EXPECT_EQ(element->index(), 145);
  // The failed element is still present with index 145, but it has no item id and empty
  // description and help.
  EXPECT_FALSE(element->itemId()) << "SetItemId is not called";
  EXPECT_EQ(element->description(), "");
  EXPECT_EQ(element->help(), "");
}

}  // namespace
}  // namespace dd::testing
