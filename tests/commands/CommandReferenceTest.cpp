// Chained and selected references of commands against hosts whose lists differ from what
// the builders filled: what each item then reaches, the exact lines written to the
// diagnostic log, and the order in which a command's parts are built.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandText.hpp"
#include "LoadedComponent.hpp"
#include "TestNames.hpp"
#include "host/HostChanges.hpp"

namespace dd::testing {
namespace {

using host::RedirectMember;
using host::RemoveElement;
using host::RemoveMember;

// One parameterised case: the host changes to apply, an optional index value, a command and the
// position of one of its transactions, and what must follow. The request and reply are the item
// texts as itemTexts renders them, and the reply includes the two status items. The log holds the
// exact lines in order, and it is empty when everything resolves.
struct Scenario {
  const char* label;
  std::vector<host::HostChange> changes;
  std::optional<Value> index;  // variable_array_index; none leaves it without a value
  const char* command;
  std::size_t transaction;  // position in the transaction list
  std::vector<std::string> request;
  std::vector<std::string> reply;
  std::vector<std::string> log;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Scenario& c, std::ostream* out) {
  *out << c.label;
}

// The two commands whose first transaction selects an element of variable_array by
// variable_array_index. CommandTableTest lists them as commands 144 and 145.
const char* const kReadAnyMember = "read_member_of_variable_array";
const char* const kWriteAnyMember = "write_member_of_variable_array";
// The read command's first request carries only the index item, flagged both info and index.
const std::vector<std::string> kReadAnyMemberRequest = {"variable_array_index [info, index]"};
// The write command's first request starts the same way and adds constant 251. Each case appends
// its selected item after these two.
const std::vector<std::string> kWriteAnyMemberRequestHead = {"variable_array_index [info, index]",
                                                             "constant 251"};

// Puts the two status items that every reply begins with in front. For example, {"Nothing"}
// becomes {"response_code", "device_status", "Nothing"}.
std::vector<std::string> withStatusNames(std::vector<std::string> items) {
  items.insert(items.begin(), {"response_code", "device_status"});
  return items;
}

// The first reply of both any-member commands: status, the echoed index, constant 251, then the
// text of the selected element.
std::vector<std::string> anyMemberReply(std::string selected) {
  return withStatusNames({"variable_array_index", "constant 251", std::move(selected)});
}

// clang-format off
const Scenario kScenarios[] = {
    {"element 1 of dynamic_variables missing", {RemoveElement{"dynamic_variables", 1}}, std::nullopt,
     "read_pv", 0, {}, withStatusNames({"Nothing", "Nothing"}),
     {"11/98/0101/UNI_commands.ddl: 156,132: reference evaluates to Nothing",
      "11/98/0101/UNI_commands.ddl: 156,132: reference evaluates to Nothing",
      "11/98/0101/UNI_commands.ddl: 156, 94: reference evaluates to Nothing",
      "11/98/0101/UNI_commands.ddl: 156, 94: reference evaluates to Nothing"}},
    {"element 2 of dynamic_variables missing", {RemoveElement{"dynamic_variables", 2}}, std::nullopt,
     "read_dynamic_variables_and_pv_current", 0, {},
     withStatusNames({"analog_value", "prime_unit", "sensor_value", "Nothing", "Nothing"}),
     {"11/98/0101/UNI_commands.ddl: 214, 48: reference evaluates to Nothing",
      "11/98/0101/UNI_commands.ddl: 214, 48: reference evaluates to Nothing",
      "11/98/0101/UNI_commands.ddl: 213, 48: reference evaluates to Nothing",
      "11/98/0101/UNI_commands.ddl: 213, 48: reference evaluates to Nothing"}},
    {"RANGE_UNITS of pv is a menu", {RedirectMember{"pv", "RANGE_UNITS", "root_menu", ItemKind::kMenu}}, std::nullopt,
     "write_pv_range_values", 0, {"Nothing [info]", "input_upper_value", "input_lower_value"},
     withStatusNames({"Nothing [info]", "input_upper_value", "input_lower_value"}),
     {"11/98/0101/CP_commands.ddl:  51, 48: reference must evaluate to variable",
      "11/98/0101/CP_commands.ddl:  57, 48: reference must evaluate to variable"}},
    {"DIGITAL_UNITS of pv is a collection", {RedirectMember{"pv", "DIGITAL_UNITS", "sv", ItemKind::kCollection}}, std::nullopt,
     "write_pv_units", 0, {"Nothing"}, withStatusNames({"Nothing"}),
     {"11/98/0101/CP_commands.ddl: 178, 48: reference must evaluate to variable",
      "11/98/0101/CP_commands.ddl: 183, 78: reference must evaluate to variable"}},
    {"UPPER_RANGE_VALUE of pv missing", {RemoveMember{"pv", "UPPER_RANGE_VALUE"}}, std::nullopt,
     "read_pv_output_info", 0, {},
     withStatusNames({"analog_alarm_code", "input_transfer_function", "input_units", "Nothing",
                "input_lower_value", "sensor_damping_value", "write_protect", "private_label_distributor"}),
     {"11/98/0101/UNI_commands.ddl: 439, 48: reference evaluates to Nothing"}},
    {"LOWER_RANGE_VALUE of pv missing", {RemoveMember{"pv", "LOWER_RANGE_VALUE"}}, std::nullopt,
     "write_pv_range_values", 0, {"input_units [info]", "input_upper_value", "Nothing"},
     withStatusNames({"input_units [info]", "input_upper_value", "Nothing"}),
     {"11/98/0101/CP_commands.ddl:  51,132: reference evaluates to Nothing",
      "11/98/0101/CP_commands.ddl:  57,132: reference evaluates to Nothing"}},
    {"index 18 selects simulation_value", {}, Value::Integer(18),
     kReadAnyMember, 0, kReadAnyMemberRequest, anyMemberReply("simulation_value"), {}},
    {"index 18.0 equals element 18", {}, Value::Double(18.0),
     kReadAnyMember, 0, kReadAnyMemberRequest, anyMemberReply("simulation_value"), {}},
    {"index 0 selects nothing", {}, Value::Integer(0),
     kReadAnyMember, 0, kReadAnyMemberRequest, anyMemberReply("Nothing"),
     {"11/98/0101/V0_Korvan-Basic_base.ddl:  54, 24: reference evaluates to Nothing"}},
    {"no index value yet counts as 0", {}, std::nullopt,
     kReadAnyMember, 0, kReadAnyMemberRequest, anyMemberReply("Nothing"),
     {"11/98/0101/V0_Korvan-Basic_base.ddl:  54, 24: reference evaluates to Nothing"}},
    {"index 0 in 145: request, then reply", {}, Value::Integer(0),
     kWriteAnyMember, 0, {"variable_array_index [info, index]", "constant 251", "Nothing"}, anyMemberReply("Nothing"),
     {"11/98/0101/V0_Korvan-Basic_base.ddl:  97, 24: reference evaluates to Nothing",
      "11/98/0101/V0_Korvan-Basic_base.ddl: 105, 24: reference evaluates to Nothing"}},
    {"index 145 reaches a variable through pv", {}, Value::Long(145),
     kWriteAnyMember, 0, {"variable_array_index [info, index]", "constant 251", "sensor_lower_limit"},
     anyMemberReply("sensor_lower_limit"), {}},
    {"element 145 without item id counts as missing", {RemoveMember{"pv", "LOWER_SENSOR_LIMIT"}}, Value::Integer(145),
     kReadAnyMember, 0, kReadAnyMemberRequest, anyMemberReply("Nothing"),
     {"11/98/0101/V0_Korvan-Basic_base.ddl:  54, 24: reference evaluates to Nothing"}},
    {"a selected element is not tested for being a variable", {RedirectMember{"pv", "UPPER_SENSOR_LIMIT", "root_menu", ItemKind::kMenu}}, Value::Integer(146),
     kReadAnyMember, 0, kReadAnyMemberRequest, anyMemberReply("root_menu (menu)"), {}},
    {"the coded transactions are plain references", {RemoveElement{"dynamic_variables", 1}}, Value::Integer(0),
     kWriteAnyMember, 16, {"constant 137", "unitLC5", "lc5OnThreshold"},
     withStatusNames({"constant 137", "unitLC5", "lc5OnThreshold"}),
     {"11/98/0101/V0_Korvan-Basic_base.ddl:  97, 24: reference evaluates to Nothing",
      "11/98/0101/V0_Korvan-Basic_base.ddl: 105, 24: reference evaluates to Nothing"}},
};
// clang-format on

class CommandScenarioTest : public PreparedComponentTest,
                            public ::testing::WithParamInterface<Scenario> {};

TEST_P(CommandScenarioTest, ItemsAndLinesAreAsTheHostHasThem) {
  const Scenario& s = GetParam();
  // A case without an index leaves variable_array_index unset. The case "no index value yet counts
  // as 0" relies on that.
  if (s.index) host().values().set("variable_array_index", *s.index);
  host::applyChanges(host(), s.changes);
  // Cleared after the value and the changes are applied, so the comparison below sees only the
  // lines this build writes.
  host().log().clear();

  const auto command = host().buildCommand(s.command);
  const auto& transactions = command->transactions()->entries();
  // Stops before indexing past the list. For example, position 16 needs at least 17 transactions.
  ASSERT_LT(s.transaction, transactions.size());
  EXPECT_EQ(itemTexts(transactions[s.transaction]->request()), s.request);
  EXPECT_EQ(itemTexts(transactions[s.transaction]->reply()), s.reply);
  // Order and repeats both count. With element 1 of dynamic_variables removed, read_pv logs column
  // 132 twice and then column 94 twice: the reply's last item comes first, and each chained item
  // writes its line twice.
  EXPECT_EQ(host().log().lines(), s.log);
}

// Each case's test name comes from its label through testName, so labels must map to distinct
// valid names.
INSTANTIATE_TEST_SUITE_P(Hosts, CommandScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& p) { return testName(p.param.label); });

// The last reply item of transaction 1 of a command.
std::string selected(const host::HartCommand& command) {
  // front() is the first transaction and back() its last reply item, which for the any-member
  // commands is the selected element. Both lists must be non-empty.
  return itemTexts(command.transactions()->entries().front()->reply()).back();
}

// Three builds of the same command with the index 2, 18 and 0 must give hold_status,
// simulation_value and Nothing. This shows the selection is redone on every build, not kept from
// the first.
TEST_F(PreparedComponentTest, SelectedItemFollowsTheIndexOnEveryBuild) {
  host().values().set("variable_array_index", Value::Integer(2));
  EXPECT_EQ(selected(*host().buildCommand(kReadAnyMember)), "hold_status");
  host().values().set("variable_array_index", Value::Integer(18));
  EXPECT_EQ(selected(*host().buildCommand(kReadAnyMember)), "simulation_value");
  host().values().set("variable_array_index", Value::Integer(0));
  EXPECT_EQ(selected(*host().buildCommand(kReadAnyMember)), "Nothing");
}

// The calls of a build whose operation is one of `operations`, as "Operation" texts.
std::vector<std::string> callsOf(const host::CallRecorder& recorder,
                                 const std::vector<std::string>& operations) {
  // Keeps the recorder's order and any repeats, and drops only calls whose operation is not
  // listed.
  std::vector<std::string> calls;
  for (const auto& call : recorder.calls()) {
    if (std::find(operations.begin(), operations.end(), call.operation) != operations.end()) {
      calls.push_back(call.operation);
    }
  }
  return calls;
}

TEST_F(PreparedComponentTest, EachSelectedItemReadsTheIndexWhenItIsCreated) {
  // Index 18 selects simulation_value, so every lookup below finds an element.
  host().values().set("variable_array_index", Value::Integer(18));
  // Recording starts just before the build, so the calls checked are those of this build.
  host().recorder().setEnabled(true);
  host().buildCommand(kWriteAnyMember);
  // Request item, then reply item: each reaches the array, reads the index and looks the
  // element up itself.
  const std::vector<std::string> lookup = {"IDDKernel.GetItemArray", "IDDVariable.Value",
                                           "IDDReference.ItemArray", "IDDKernel.GetArrayElement"};
  // The expected sequence is the lookup twice: once for the request's selected item, then once for
  // the reply's.
  std::vector<std::string> twice = lookup;
  twice.insert(twice.end(), lookup.begin(), lookup.end());
  EXPECT_EQ(callsOf(host().recorder(), lookup), twice);
}

TEST_F(PreparedComponentTest, EachTransactionIsCompleteBeforeTheNextAndCodesComeLast) {
  host().recorder().setEnabled(true);
  // read_member_of_variable_array has 17 transactions and 3 response codes.
  host().buildCommand(kReadAnyMember);
  std::vector<std::string> expected = {"IDDHartCommand.Number", "IDDHartCommand.Operation"};
  // Each transaction is numbered, given its request with one item (the index, or the code in
  // transactions 2 to 17), given its reply, and only then added to the transaction list.
  for (int t = 1; t <= 17; ++t) {
    expected.insert(expected.end(), {"IDDTransaction.Number", "IDDTransaction.SetRequest",
                                     "IDDDataItemList.Add", "IDDTransaction.SetReply"});
    // Five reply items: the two status items plus index, 251 and selected in transaction 1, or
    // code, unit and value in the others.
    expected.insert(expected.end(), 5, "IDDDataItemList.Add");
    expected.push_back("IDDTransactionList.Add");
  }
  // The response codes are set only after every transaction is added. This command's three codes
  // are no error, invalid selection and too few bytes.
  expected.push_back("IDDHartCommand.SetResponseCodes");
  expected.insert(expected.end(), 3, "IDDResponseCodeList.Add");
  EXPECT_EQ(callsOf(host().recorder(),
                    {"IDDHartCommand.Number", "IDDHartCommand.Operation", "IDDTransaction.Number",
                     "IDDTransaction.SetRequest", "IDDTransaction.SetReply", "IDDDataItemList.Add",
                     "IDDTransactionList.Add", "IDDHartCommand.SetResponseCodes",
                     "IDDResponseCodeList.Add"}),
            expected);
}

TEST_F(PreparedComponentTest, EveryItemIsAddedAtPositionOne) {
  host().recorder().setEnabled(true);
  // read_pv has an empty request and a reply of two status items and two chained items, so four
  // adds.
  host().buildCommand("read_pv");
  std::vector<std::string> adds;
  for (const auto& call : host().recorder().calls()) {
    if (call.operation == "IDDDataItemList.Add") {
      // Guards the two indexed reads below. Arguments 1 and 2 are joined as "1,0" for every add.
      ASSERT_EQ(call.arguments.size(), 3u);
      adds.push_back(call.arguments[1] + "," + call.arguments[2]);
    }
  }
  EXPECT_EQ(adds, std::vector<std::string>(4, "1,0"));
}

TEST_F(PreparedComponentTest, RebuildingReplacesTheListsAndNeverAccumulates) {
  // Index 0 makes both selected items of transaction 1 resolve to Nothing, so each build logs the
  // two lines at 97 and 105.
  host().values().set("variable_array_index", Value::Integer(0));
  const auto first = host().buildCommand(kWriteAnyMember);
  // These hold the first build's list objects, so the comparisons below can tell replaced lists
  // from refilled ones.
  const auto firstCodes = first->responseCodes();
  const auto firstRequest = first->transactions()->entries().front()->request();
  const auto lines = host().log().lines().size();
  const auto second = host().buildCommand(kWriteAnyMember);

  // buildCommand hands back the same command object both times.
  EXPECT_EQ(second, first);
  // Still 17 transactions after the second build, not 34.
  EXPECT_EQ(second->transactions()->entries().size(), 17u);
  EXPECT_NE(second->responseCodes(), firstCodes) << "a new response code list";
  // Command 145 has six response codes, so the new list holds six, not twelve.
  EXPECT_EQ(second->responseCodes()->entries().size(), 6u);
  EXPECT_EQ(second->transactions()->entries().front()->request()->entries().size(), 3u);
  EXPECT_EQ(firstRequest->entries().size(), 3u) << "the earlier list is left as it was";
  // lines is the count after the first build (2 here), so the second build must bring it to 4.
  EXPECT_EQ(host().log().lines().size(), 2 * lines) << "the same lines again, once per build";
}

TEST_F(PreparedComponentTest, TheBuilderAppendsToTheTransactionListItIsHanded) {
  // The host hands an empty list; the builder never empties it itself.
  std::string name = "read_pv";
  // Calls ComputeCmdAttrs directly twice with the same command, skipping whatever buildCommand
  // does between builds.
  std::shared_ptr<IDDHartCommand> command = host().command(name);
  for (int build = 1; build <= 2; ++build) {
    const auto result = host().dataModel()->ComputeCmdAttrs(host().kernel(),
                                                            host().componentModel(), name, command);
    // The builder answers the command it was handed.
    EXPECT_EQ(result, command);
  }
  const auto& transactions = host().command(name)->transactions()->entries();
  // read_pv has one transaction, so two entries show that the second call appended to the list and
  // did not replace it.
  ASSERT_EQ(transactions.size(), 2u);
  EXPECT_NE(transactions[0], transactions[1]);
  // The two transactions are separate objects built alike.
  EXPECT_EQ(itemTexts(transactions[1]->reply()), itemTexts(transactions[0]->reply()));
}

}  // namespace
}  // namespace dd::testing
