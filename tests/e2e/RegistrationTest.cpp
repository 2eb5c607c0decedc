// The eight Init operations through the loaded component: what the registry and the two
// id lists hold afterwards, and the host calls of one item.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "LoadedComponent.hpp"
#include "host/ReferenceHost.hpp"
#include "hostmodel/ItemKind.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::testing {
namespace {

using host::ReferenceHost;

// Collects the name of each id in list order, so order checks compare plain strings; an empty list
// gives an empty vector.
std::vector<std::string> names(const host::ItemIdList& list) {
  std::vector<std::string> out;
  for (const auto& id : list.entries()) out.push_back(id->name());
  return out;
}

// Relies on the LoadedComponentTest fixture, whose host() has already run every Init operation;
// 217 is the sum of the per-kind counts below (132 + 23 + 41 + 5 + 11 + 2 + 3).
TEST_F(LoadedComponentTest, RegistersAllItemsWithTheirKinds) {
  const auto& entries = host().registry().entries();
  // ASSERT rather than EXPECT, because the checks further down index entries[131] and
  // entries[132].
  ASSERT_EQ(entries.size(), 217u);

  // Map equality needs the exact set of keys, so a kind with no items must not appear at all; edit
  // displays have no key here.
  std::map<std::int32_t, std::size_t> perKind;
  // Equal pointers collapse in the set, so a size of 217 shows that no two entries share a target
  // object.
  std::set<const IObject*> objects;
  for (const auto& entry : entries) {
    ++perKind[entry->itemId()->kind()];
    objects.insert(entry->target().get());
  }
  EXPECT_EQ(perKind, (std::map<std::int32_t, std::size_t>{{ItemKind::kVariable, 132},
                                                           {ItemKind::kCommand, 23},
                                                           {ItemKind::kMenu, 41},
                                                           {ItemKind::kMethod, 5},
                                                           {ItemKind::kUnitRelation, 11},
                                                           {ItemKind::kItemArray, 2},
                                                           {ItemKind::kCollection, 3}}));
  EXPECT_EQ(objects.size(), 217u) << "every item has its own object";

  // Registration order: variables first, collections last.
  EXPECT_EQ(entries.front()->itemId()->name(), "units_code");
  // Index 131 is the last of the 132 variables and index 132 is the first command, so these two
  // checks pin the boundary between the two groups.
  EXPECT_EQ(entries[131]->itemId()->name(), "__ZEL__InterfaceVersion");
  EXPECT_EQ(entries[132]->itemId()->name(), "read_unique_identifier");
  EXPECT_EQ(entries.back()->itemId()->name(), "DTMData");
}

// The fixture's own command and relation lists are checked for their length, their first and last
// names, and the kind of every entry.
TEST_F(LoadedComponentTest, ListsCommandsAndRelationsInOrder) {
  const auto commands = names(host().commandList());
  ASSERT_EQ(commands.size(), 23u);
  EXPECT_EQ(commands.front(), "read_unique_identifier");
  EXPECT_EQ(commands.back(), "write_member_of_variable_array");
  for (const auto& id : host().commandList().entries()) EXPECT_EQ(id->kind(), ItemKind::kCommand);

  const auto relations = names(host().relationList());
  ASSERT_EQ(relations.size(), 11u);
  EXPECT_EQ(relations.front(), "pv_unit_relation");
  EXPECT_EQ(relations.back(), "lc5_unit_relation");
  for (const auto& id : host().relationList().entries()) {
    EXPECT_EQ(id->kind(), ItemKind::kUnitRelation);
  }
}

// A new id list of the host whose classes are installed on this thread.
std::shared_ptr<host::ItemIdList> newIdList() {
  // Creates the list through the runtime factory; dynamic_pointer_cast yields null if the created
  // object is not an ItemIdList.
  return std::dynamic_pointer_cast<host::ItemIdList>(rt::createHostObject(IDDItemIdList::kHostClass));
}

// Each Init operation on its own: how many items it registers and what it lists.
struct InitCase {
  // Also serves as the test name suffix, through the name generator in INSTANTIATE_TEST_SUITE_P.
  const char* operation;
  // Pointer to a member of IDDDataModel; the test calls it with the component model, then the
  // command list, then the relation list.
  void (IDDDataModel::*init)(IDDDataModel::ComponentModelPtr, IDDDataModel::ItemIdListPtr,
                             IDDDataModel::ItemIdListPtr);
  std::size_t registered;
  std::size_t commands;
  std::size_t relations;
};

class InitOperationTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitOperationTest, RegistersItsKindAndListsOnlyItsOwn) {
  const InitCase& c = GetParam();
  // A fresh host for each case, so the registry count reflects this one operation alone.
  auto host = host::openReferenceHost(componentFile());
  auto commandList = newIdList();
  auto relationList = newIdList();
  ((*host->dataModel()).*c.init)(host->componentModel(), commandList, relationList);
  EXPECT_EQ(host->registry().entries().size(), c.registered);
  EXPECT_EQ(commandList->entries().size(), c.commands);
  EXPECT_EQ(relationList->entries().size(), c.relations);
}

// The registered counts add up to the fixture's 217. Only InitCommands fills the command list,
// only InitRelations fills the relation list, and InitEditDisplays registers nothing.
INSTANTIATE_TEST_SUITE_P(
    EachKind, InitOperationTest,
    ::testing::Values(InitCase{"InitVariables", &IDDDataModel::InitVariables, 132, 0, 0},
                      InitCase{"InitCommands", &IDDDataModel::InitCommands, 23, 23, 0},
                      InitCase{"InitMenus", &IDDDataModel::InitMenus, 41, 0, 0},
                      InitCase{"InitEditDisplays", &IDDDataModel::InitEditDisplays, 0, 0, 0},
                      InitCase{"InitMethods", &IDDDataModel::InitMethods, 5, 0, 0},
                      InitCase{"InitRelations", &IDDDataModel::InitRelations, 11, 0, 11},
                      InitCase{"InitArrays", &IDDDataModel::InitArrays, 2, 0, 0},
                      InitCase{"InitCollections", &IDDDataModel::InitCollections, 3, 0, 0}),
    [](const auto& param) { return std::string(param.param.operation); });

// The host calls that register one command, in order.
TEST(RegistrationCalls, ListACommandBeforeGivingItItsId) {
  auto host = host::openReferenceHost(componentFile());
  // Enabled before InitCommands, so every host call made during registration is recorded.
  host->recorder().setEnabled(true);
  auto commandList = newIdList();
  // A null relation list is passed; unlike the null command list in the next test, it is not
  // expected to throw.
  host->dataModel()->InitCommands(host->componentModel(), commandList, nullptr);

  // The calls of the first command, creations aside.
  std::vector<std::string> first;
  // Walks the calls in order, skips the "new" creations, and stops at the first registry Add,
  // which ends the first command's registration.
  for (const auto& call : host->recorder().calls()) {
    if (call.operation == "new") continue;
    first.push_back(call.operation);
    // The break comes after push_back, so the Add itself is part of the expected sequence.
    if (call.operation == "IDDItemRegistry.Add") break;
  }
  EXPECT_EQ(first, (std::vector<std::string>{"IDDItemId.Init", "IDDItemIdList.Add",
                                             "IDDHartCommand.SetId", "IDDHartCommand.Reference",
                                             "IComponentModel.Items", "IDDItemRegistry.Add"}));
}

TEST(RegistrationCalls, AMissingCommandListIsTheHostsError) {
  auto host = host::openReferenceHost(componentFile());
  EXPECT_THROW(host->dataModel()->InitCommands(host->componentModel(), nullptr, nullptr), Error);
  EXPECT_TRUE(host->registry().entries().empty());
}

}  // namespace
}  // namespace dd::testing
