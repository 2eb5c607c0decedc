// Building menus through the loaded component: the conditional pages of the online menu,
// the order of the host calls, entries resolved through collections, and rebuilds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoadedComponent.hpp"
#include "MenuTestSupport.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::vector<std::string> kAllOnlinePages = {
    "Page_Mainparameter",      "Page_Output",   "Page_DeviceState",       "Page_DeviceStatus",
    "Page_Calibration_online", "Page_Dravik",   "Page_MirValo",           "Page_Controller_online",
    "Page_LimitSwitch_Online", "Page_Validate", "Page_SensorData_Online",
};
const std::vector<std::string> kPagesWithoutDravik = {
    "Page_Mainparameter",      "Page_Output",  "Page_DeviceState",       "Page_DeviceStatus",
    "Page_Calibration_online", "Page_MirValo", "Page_Controller_online", "Page_LimitSwitch_Online",
    "Page_SensorData_Online",
};

struct EditionCase {
  const char* what;
  Value version;
  bool dravikPages;

  friend void PrintTo(const EditionCase& c, std::ostream* out) { *out << c.what; }
};

class GroupSelectMenuTest : public PreparedComponentTest,
                            public ::testing::WithParamInterface<EditionCase> {};

TEST_P(GroupSelectMenuTest, ShowsTheDravikPagesForTheEditionsZeroAndOne) {
  host().values().set("version", GetParam().version);
  const auto menu = host().buildMenu("group_select_menu");
  EXPECT_EQ(menu->label(), "Online menu");
  if (GetParam().dravikPages) {
    ASSERT_THAT(targetsOf(*menu), ElementsAreArray(kAllOnlinePages));
    EXPECT_EQ(targetsOf(*menu)[5], "Page_Dravik");
    EXPECT_EQ(targetsOf(*menu)[9], "Page_Validate");
  } else {
    EXPECT_THAT(targetsOf(*menu), ElementsAreArray(kPagesWithoutDravik));
  }
  for (const auto& entry : entriesOf(*menu)) {
    EXPECT_EQ(entry.kind, ItemKind::kMenu) << entry;
    EXPECT_EQ(entry.qualifiers, "") << entry;
  }
}

// The host compares by variant equality: Empty counts as 0, Null never equals anything,
// numbers compare by value whatever their kind, a text is no number.
INSTANTIATE_TEST_SUITE_P(Editions, GroupSelectMenuTest,
                         ::testing::Values(EditionCase{"DravikRvn520", Value::Integer(0), true},
                                           EditionCase{"DravaneRvn52", Value::Integer(1), true},
                                           EditionCase{"Mirvalo", Value::Integer(2), false},
                                           EditionCase{"Pelora610", Value::Integer(3), false},
                                           EditionCase{"NotYetRead", Value(), true},
                                           EditionCase{"Null", Value::Null(), false},
                                           EditionCase{"LongOne", Value::Long(1), true},
                                           EditionCase{"DoubleZero", Value::Double(0.0), true},
                                           EditionCase{"TextZero", Value::String("0"), false}),
                         [](const auto& param) { return std::string(param.param.what); });

// The salient host calls of a build, in order: "init NAME" for every item id the plug-in
// names, "read" for every current value it reads, "add" for every entry it appends.
std::vector<std::string> salientCalls(const host::CallRecorder& recorder) {
  std::vector<std::string> calls;
  for (const auto& call : recorder.calls()) {
    if (call.operation == "IDDItemId.Init") {
      calls.push_back("init " + call.arguments.at(0));
    } else if (call.operation == "IDDVariable.Value") {
      calls.push_back("read");
    } else if (call.operation == "IDDMenuItemList.Add") {
      calls.push_back("add");
    }
  }
  return calls;
}

// Every conditional entry reads `version` twice at its own position, whatever the first
// read gives.
TEST_F(PreparedComponentTest, EachConditionalEntryReadsTheVersionTwiceAtItsPosition) {
  for (const bool dravik : {true, false}) {
    host().values().set("version", Value::Integer(dravik ? 0 : 2));
    host().recorder().clear();
    host().recorder().setEnabled(true);
    host().buildMenu("group_select_menu");
    host().recorder().setEnabled(false);

    const std::vector<std::string> reads = {"init \"version\"", "read", "init \"version\"", "read"};
    std::vector<std::string> expected;
    for (const auto& page : kAllOnlinePages) {
      const bool conditional = page == "Page_Dravik" || page == "Page_Validate";
      if (conditional) expected.insert(expected.end(), reads.begin(), reads.end());
      if (conditional && !dravik) continue;
      expected.push_back("init \"" + page + '"');
      expected.push_back("add");
    }
    EXPECT_THAT(salientCalls(host().recorder()), ElementsAreArray(expected));
    const auto& calls = host().recorder().calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const auto& c) { return c.operation == "IDDKernel.GetVariable"; }),
              4);
  }
}

// One entry: a new menu item and a new id, the target named, then the qualifiers in index
// order, then the append to the list the menu holds.
TEST_F(PreparedComponentTest, AnEntrySetsItsTargetThenItsQualifiersThenIsAppended) {
  host().recorder().setEnabled(true);
  host().buildMenu("Page_DeviceState_offline");
  std::vector<std::string> firstEntry;
  for (const auto& call : host().recorder().calls()) {
    if (call.serial == 0) continue;  // the host's call into the data model
    if (call.operation == "IDDMenu.Label" || call.operation == "IDDMenu.SetItems") continue;
    if (call.operation == "new" && call.className == "DDMenuItemList") continue;
    firstEntry.push_back(call.operation == "new" ? "new " + call.className : call.operation);
    if (call.operation == "IDDMenuItemList.Add") break;
  }
  EXPECT_THAT(firstEntry,
              ElementsAre("new DDMenuItem", "new DDItemId", "IDDItemId.Init",
                          "IDDMenuItem.SetItemId", "IDDMenuItem.SetQualifier",
                          "IDDMenuItem.SetQualifier", "IDDMenu.Items", "IDDMenuItemList.Add"));
  std::vector<std::string> qualifierCalls;
  for (const auto& call : host().recorder().calls()) {
    if (call.operation == "IDDMenuItem.SetQualifier") qualifierCalls.push_back(host::format(call));
  }
  ASSERT_EQ(qualifierCalls.size(), 6u);
  EXPECT_THAT(qualifierCalls[0], ::testing::HasSubstr("SetQualifier(0, True)"));
  EXPECT_THAT(qualifierCalls[1], ::testing::HasSubstr("SetQualifier(1, True)"));
}

TEST_F(PreparedComponentTest, QualifiersAreTheEntrysOwn) {
  EXPECT_EQ(entriesOf(*host().buildMenu("Page_DeviceStatus")).at(0).qualifiers, "DR");
  EXPECT_EQ(entriesOf(*host().buildMenu("Page_Calibration")).at(0).qualifiers, "D");
  const auto connection = entriesOf(*host().buildMenu("__ZEL__connection_menu"));
  EXPECT_EQ(connection.at(1), (EntryView{"polling_address", ItemKind::kVariable, "R"}));
}

TEST_F(PreparedComponentTest, TheSameVariableStandsTwiceAsTwoEntries) {
  const auto menu = host().buildMenu("Page_Dravik");
  const auto& entries = menu->items()->entries();
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entriesOf(*menu)[0].target, "dravAutomatik");
  EXPECT_EQ(entriesOf(*menu)[2].target, "dravAutomatik");
  EXPECT_NE(entries[0], entries[2]) << "each entry is a menu item of its own";
}

host::Member& memberNamed(host::ReferenceHost& host, std::string_view name) {
  for (const auto& member : host.collection("DTMData")->members()->entries()) {
    if (member->name() == name) return *member;
  }
  throw std::runtime_error("DTMData has no member " + std::string(name));
}

// The communication menu asks the kernel what DTMData's members refer to on every build.
TEST_F(PreparedComponentTest, MemberEntriesFollowWhatTheCollectionsMembersReferTo) {
  EXPECT_EQ(entriesOf(*host().buildMenu("__ZEL__connection_menu")).at(0),
            (EntryView{"tag", ItemKind::kVariable, ""}));

  auto descriptor = rt::New<IDDItemId>();
  descriptor->Init("descriptor", ItemKind::kVariable);
  memberNamed(host(), "TAG").SetItemId(descriptor);
  const auto entries = entriesOf(*host().buildMenu("__ZEL__connection_menu"));
  EXPECT_EQ(entries.at(0), (EntryView{"descriptor", ItemKind::kVariable, ""}));
  EXPECT_EQ(entries.at(1), (EntryView{"polling_address", ItemKind::kVariable, "R"}));
  EXPECT_EQ(entries.size(), 5u);
}

// A member the kernel cannot find ends the build with the host's error; the entries added
// before it stay.
TEST_F(PreparedComponentTest, AMissingMemberEndsTheBuildAfterTheEntriesBeforeIt) {
  memberNamed(host(), "ADDRESSNr").Name("ADDRESS");
  EXPECT_THROW(host().buildMenu("__ZEL__connection_menu"), Error);
  EXPECT_THAT(entriesOf(*host().menu("__ZEL__connection_menu")),
              ElementsAre(EntryView{"tag", ItemKind::kVariable, ""}));
}

TEST_F(PreparedComponentTest, ABuildReplacesTheEntriesOfTheLastOne) {
  host().buildMenu("menu_Reset");
  const auto menu = host().buildMenu("menu_Reset");
  EXPECT_EQ(menu->label(), "Reset");
  EXPECT_THAT(entriesOf(*menu),
              ElementsAre(EntryView{"perform_master_reset", ItemKind::kMethod, ""}));
}

TEST_F(PreparedComponentTest, AMenuWithoutLabelKeepsTheHostsLabel) {
  host().menu("menu_Print_Online")->Label("Print|de|Drucken");
  host().recorder().setEnabled(true);
  const auto menu = host().buildMenu("menu_Print_Online");
  EXPECT_EQ(menu->label(), "Print|de|Drucken");
  EXPECT_THAT(entriesOf(*menu), ElementsAre(EntryView{"root_menu", ItemKind::kMenu, ""}));
  for (const auto& call : host().recorder().calls()) {
    EXPECT_NE(call.operation, "IDDMenu.Label") << host::format(call);
  }
}

// Standard menu entry 6 names a menu the component does not register: building it by
// that name hands the host's object back untouched.
TEST_F(PreparedComponentTest, TheStatusDisplayOfTheStandardEntriesIsNoMenuOfTheComponent) {
  std::string name = host().kernelInformation()->StdMenuEntry(6);
  ASSERT_EQ(name, "__ZEL__status_display");
  EXPECT_FALSE(host().registry().find(name, ItemKind::kMenu));
  std::shared_ptr<IDDMenu> menu = rt::New<IDDMenu>();
  const auto given = menu;
  host().recorder().setEnabled(true);
  EXPECT_EQ(
      host().dataModel()->ComputeMenuAttrs(host().kernel(), host().componentModel(), name, menu),
      given);
  EXPECT_TRUE(host().recorder().calls().empty());
}

}  // namespace
}  // namespace dd::testing
