// The reference host around a small data model: initialisation, lookups, build helpers,
// preparing lookups, method runs and the trace of calls into the data model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDataModel.hpp"
#include "HostTestSupport.hpp"
#include "host/ReferenceHost.hpp"

namespace dd::host::test {
namespace {

// The host wraps a fake data model, and SetUp initialises it, so every test starts with the items
// already registered.
class ReferenceHostTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeDataModel> model = std::make_shared<FakeDataModel>();
  ReferenceHost host{model};

  void SetUp() override { host.initialize(); }

  // The calls into the data model, as "Operation name" (the recorder must be on).
  std::vector<std::string> dataModelCalls() {
    std::vector<std::string> out;
    for (const auto& call : host.recorder().calls()) {
      if (call.serial == 0) out.push_back(call.operation + " " + call.arguments.at(2));
    }
    return out;
  }

  static std::vector<std::string> names(const ItemIdList& list) {
    std::vector<std::string> out;
    for (const auto& id : list.entries()) out.push_back(id->name());
    return out;
  }

  // One entry per logged call, as "body method".
  std::vector<std::string> logSteps(const MethodRun& run) {
    std::vector<std::string> out;
    for (const auto& call : run.log->calls) out.push_back(call.method + " " + call.name);
    return out;
  }
};

// The fake model fills 14 registry entries. Each typed lookup finds only items of its own kind, so
// a command is no variable, and names are matched case-sensitively.
TEST_F(ReferenceHostTest, InitializeCallsTheEightInitsInOrderAndTheItemsCanBeFound) {
  EXPECT_EQ(model->inits, (std::vector<std::string>{
                              "InitVariables", "InitCommands", "InitMenus", "InitEditDisplays",
                              "InitMethods", "InitRelations", "InitArrays", "InitCollections"}));
  EXPECT_EQ(host.registry().entries().size(), 14u);
  EXPECT_EQ(names(host.commandList()), (std::vector<std::string>{"read_pv", "reset"}));
  EXPECT_EQ(names(host.relationList()), (std::vector<std::string>{"pv_unit_relation"}));

  EXPECT_TRUE(host.variable("units_code"));
  EXPECT_TRUE(host.command("reset"));
  EXPECT_TRUE(host.menu("root_menu"));
  EXPECT_TRUE(host.method("cleanup"));
  EXPECT_TRUE(host.relation("pv_unit_relation"));
  EXPECT_TRUE(host.itemArray("dynamic_variables"));
  EXPECT_TRUE(host.collection("pv"));
  EXPECT_EQ(host.variable("read_pv"), nullptr);  // a command, not a variable
  EXPECT_EQ(host.collection("PV"), nullptr);
}

// Preparing the lookups asks the model for collection attributes, then array attributes, then the
// variable that carries the code table, and fills each of them. A later build that looks these up
// then finds them.
TEST_F(ReferenceHostTest, PrepareLookupsBuildsCollectionsThenArraysThenCodeTables) {
  host.recorder().setEnabled(true);
  host.prepareLookups();
  EXPECT_EQ(dataModelCalls(),
            (std::vector<std::string>{"IDDDataModel.ComputeCollectionAttrs \"pv\"",
                                      "IDDDataModel.ComputeArrayAttrs \"dynamic_variables\"",
                                      "IDDDataModel.ComputeVarAttrs \"units_code\""}));
  EXPECT_EQ(host.collection("pv")->members()->entries().size(), 1u);
  EXPECT_EQ(host.itemArray("dynamic_variables")->elements()->entries().size(), 1u);
  EXPECT_EQ(host.variable("units_code")->type()->enumerations().size(), 2u);

  // what other builders look up is there now
  EXPECT_EQ(host.buildVariable("sensor_units")->type()->enumeration(32)->description(), "degC");
}

// Built before the lookups are prepared, the second reply entry's id is set to Nothing and "no
// element 1" is logged. After preparing, a rebuild returns the same registered object, and its
// transaction list starts empty again (one transaction, not two), with the reply resolved in wire
// order.
TEST_F(ReferenceHostTest, CommandsResolveOverWhatWasBuiltAndRebuildFromAnEmptyTransactionList) {
  const auto unresolved = host.buildCommand("read_pv");
  const auto& early = unresolved->transactions()->entries().at(0)->reply()->entries();
  ASSERT_EQ(early.size(), 2u);
  EXPECT_EQ(early[1]->itemId(), std::shared_ptr<ItemId>());  // set, to Nothing
  EXPECT_EQ(host.log().lines(), (std::vector<std::string>{"no element 1"}));

  host.prepareLookups();
  const auto command = host.buildCommand("read_pv");
  EXPECT_EQ(command, unresolved);  // the registered object, handed back
  ASSERT_EQ(command->transactions()->entries().size(), 1u);
  const auto& reply = command->transactions()->entries()[0]->reply()->entries();
  ASSERT_EQ(reply.size(), 2u);
  EXPECT_EQ((*reply[0]->itemId())->name(), "response_code");  // wire order
  EXPECT_EQ((*reply[1]->itemId())->name(), "sensor_value");
  EXPECT_EQ(command->number(), 1);
}

// A rebuild replaces the enumerations: after the value changes to 1, only the entry for 1 is left.
TEST_F(ReferenceHostTest, BuildVariableShowsOnlyTheEntriesOfThisBuild) {
  host.values().set("mode", Value::Integer(0));
  EXPECT_NE(host.buildVariable("mode")->type()->enumeration(0), nullptr);
  host.values().set("mode", Value::Integer(1));
  const auto& entries = host.buildVariableType("mode")->type()->enumerations();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].value, 1);
}

// Validity is read from the built object. An untouched method reports the host's default, and the
// variable's validity follows the value stored for `mode`.
TEST_F(ReferenceHostTest, ValidityHelpersAnswerTheObjectsValidity) {
  EXPECT_TRUE(host.methodValidity("master_reset"));  // untouched: the host's default
  host.values().set("mode", Value::Integer(0));
  EXPECT_FALSE(host.variableValidity("mode"));
  host.values().set("mode", Value::Double(0.5));
  EXPECT_TRUE(host.variableValidity("mode"));
}

// buildAny reports the kind it found along with the registered object. An unknown name, or a name
// built as the wrong kind, raises kInvalidArgument.
TEST_F(ReferenceHostTest, BuildHelpersHandBackTheBuiltObjects) {
  EXPECT_EQ(host.buildMenu("root_menu")->label(), "Root");
  EXPECT_EQ(host.buildMethod("master_reset")->label(), "Reset device");
  EXPECT_EQ(host.buildRelation("pv_unit_relation")->members()->entries().size(), 1u);

  const BuiltItem menu = host.buildAny("root_menu");
  EXPECT_EQ(menu.kind, ItemKind::kMenu);
  EXPECT_EQ(menu.object, ObjectPtr(host.menu("root_menu")));
  EXPECT_EQ(host.buildAny("pv").kind, ItemKind::kCollection);
  EXPECT_EQ(host.buildAny("reset").kind, ItemKind::kCommand);

  EXPECT_EQ(errorOf([&] { host.buildAny("nothing of that name"); }), errc::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { host.buildVariable("read_pv"); }), errc::kInvalidArgument);
}

// `reset` has no number until it is built. To find the number 42, the run builds commands in list
// order until one matches, which builds `read_pv` (number 1) on the way.
TEST_F(ReferenceHostTest, MethodRunFindsItsCommandByNumberBuildingCommandsAsNeeded) {
  EXPECT_EQ(host.command("reset")->number(), std::nullopt);
  const MethodRun run = host.runMethod("master_reset");
  EXPECT_TRUE(run.completed());
  ASSERT_EQ(run.log->calls.size(), 4u);
  EXPECT_EQ(format(run.log->calls[1]), "master_reset: SendCommand(42) -> 0 [reset]");
  EXPECT_EQ(logSteps(run), (std::vector<std::string>{
                               "master_reset CreateMethodContext", "master_reset SendCommand",
                               "master_reset GetAbortState", "master_reset SaveValues"}));
  EXPECT_EQ(host.command("read_pv")->number(), 1);  // built on the way, in list order
  EXPECT_EQ(host.command("reset")->number(), 42);
}

// Abort state 1 makes the run fetch the abort list and run `cleanup` nested inside it at depth 1.
// The run still counts as completed.
TEST_F(ReferenceHostTest, AbortedRunRunsItsAbortListNestedAndEnds) {
  const MethodRun run = host.runMethod("master_reset", MethodScript{{1}, {{"cleanup"}}, 0});
  EXPECT_TRUE(run.completed());
  EXPECT_EQ(logSteps(run), (std::vector<std::string>{
                               "master_reset CreateMethodContext", "master_reset SendCommand",
                               "master_reset GetAbortState", "master_reset AbortMethods",
                               "cleanup CreateMethodContext", "cleanup SaveValues"}));
  std::vector<std::size_t> depths;
  for (const auto& call : run.log->calls) depths.push_back(call.depth);
  EXPECT_EQ(depths, (std::vector<std::size_t>{0, 0, 0, 0, 1, 1}));
  const std::string abortList = format(run.log->calls[3]);
  EXPECT_TRUE(abortList.starts_with("master_reset: AbortMethods() -> #")) << abortList;
  EXPECT_TRUE(abortList.ends_with(" [cleanup]")) << abortList;
}

// With InAbort true, the run continues whatever the abort state, so its last step is its own
// SaveValues. With false, the same script sends it into `cleanup`.
TEST_F(ReferenceHostTest, RunPassesTheInAbortItIsGiven) {
  // An abort method (InAbort true) goes on whatever the abort state.
  const MethodScript script{{1}, {{"cleanup"}}, 0};
  EXPECT_EQ(logSteps(host.runMethod("master_reset", script, kTrue)).back(),
            "master_reset SaveValues");
  EXPECT_EQ(logSteps(host.runMethod("master_reset", script, kFalse)).back(), "cleanup SaveValues");
}

// The failing read of text is not logged. The run keeps the error and the steps logged before it,
// and `x`, which was only pending, never reaches the store. Asking to run an item that is not a
// method raises an error instead of returning a run.
TEST_F(ReferenceHostTest, FailedRunKeepsTheErrorAndTheCallsMadeSoFar) {
  host.values().set("text_var", Value::String("abc"));
  const MethodRun run = host.runMethod("failing");
  ASSERT_FALSE(run.completed());
  EXPECT_EQ(run.error->number(), errc::kInvalidArgument);
  EXPECT_EQ(run.error->source(), "IDDMethodContext.GetIntegerValue");
  EXPECT_EQ(logSteps(run),
            (std::vector<std::string>{"failing CreateMethodContext", "failing AssignInteger"}));
  EXPECT_FALSE(host.values().contains("x"));  // never saved

  EXPECT_EQ(errorOf([&] { host.runMethod("mode"); }), errc::kInvalidArgument);  // no method
}

// Each data-model call is recorded with its arguments and result before the host calls made during
// it, such as the menu's Label. Those follow, prefixed with the object's serial.
TEST_F(ReferenceHostTest, TraceShowsEachDataModelCallBeforeTheHostCallsItMade) {
  host.recorder().setEnabled(true);
  const auto menu = host.menu("root_menu");
  host.buildMenu("root_menu");
  const auto& calls = host.recorder().calls();
  ASSERT_GE(calls.size(), 2u);
  const std::string m = "#" + std::to_string(menu->serial());
  EXPECT_EQ(format(calls[0]), "IDDDataModel.ComputeMenuAttrs(#" +
                                  std::to_string(host.kernel()->serial()) + ", #" +
                                  std::to_string(host.componentModel()->serial()) +
                                  ", \"root_menu\", " + m + ") -> " + m);
  EXPECT_EQ(format(calls[1]), m + " IDDMenu.Label(\"Root\")");
}

// The host installs the classes when it is created and removes them when it is destroyed. A host
// given no model raises kNothing and leaves no classes installed.
TEST(ReferenceHostLifetime, ClassesAreInstalledForTheHostsLifetime) {
  {
    ReferenceHost host(std::make_shared<FakeDataModel>());
    EXPECT_TRUE(rt::New<IDDItemId>());
  }
  EXPECT_EQ(errorOf([] { rt::New<IDDItemId>(); }), errc::kClassNotRegistered);
  EXPECT_EQ(errorOf([] { ReferenceHost host(nullptr); }), errc::kNothing);
  EXPECT_EQ(errorOf([] { rt::New<IDDItemId>(); }), errc::kClassNotRegistered);
}

}  // namespace
}  // namespace dd::host::test
