// Every command of the device as the host holds it after a build, read against the
// device's command tables: number, operation, transactions with their request and reply in
// wire order, flags, and the response codes with value, type and full text. A second build,
// with no element in dynamic_variables and an index that selects nothing, shows the source
// position of every chained and selected item, in the order the items are created.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "CommandText.hpp"
#include "LoadedComponent.hpp"
#include "host/HostChanges.hpp"

namespace dd::testing {
namespace {

// The source files that appear in the log lines: the first two hold the chained items of the
// universal and common-practice commands, the third the selected items of commands 144 and 145.
constexpr std::string_view kUniversal = "11/98/0101/UNI_commands.ddl";
constexpr std::string_view kCommonPractice = "11/98/0101/CP_commands.ddl";
constexpr std::string_view kArrayMember = "11/98/0101/V0_Korvan-Basic_base.ddl";

// variable_array_index holds 2 in the first build: element 2 of variable_array is
// hold_status.
constexpr std::int16_t kIndex = 2;
// texts renders every resolved selected item as this name, which holds only while the index is
// kIndex.
constexpr std::string_view kSelected = "hold_status";

// Reference and Constant always render as written and never log. Chained and Selected render as
// the variable they reach, or as Nothing, in which case they write their position.
enum class Form { Reference, Constant, Chained, Selected };

// info alone renders " [info]" and info with index renders " [info, index]". index without info
// adds nothing in texts.
struct Flags {
  bool info = false;
  bool index = false;
};
constexpr Flags kInfo{true, false};
constexpr Flags kInfoIndex{true, true};

// line and column are 0 for references and constants, which nothingLines never reads.
struct Item {
  Form form;
  std::string text;  // the variable reached, or the constant
  int line = 0;
  int column = 0;
  Flags flags = {};
};

// `name`
Item R(std::string variable, Flags flags = {}) {
  // A plain reference renders as its name whether or not other items resolve.
  return {Form::Reference, std::move(variable), 0, 0, flags};
}
// constant N
Item C(int value) {
  // No flags and no position. Renders as "constant N".
  return {Form::Constant, std::to_string(value)};
}
// dynamic_variables[i].M at line,column, reaching `variable`
Item A(std::string variable, int line, int column, Flags flags = {}) {
  // A chained item that logs at line,column in its command's source file.
  return {Form::Chained, std::move(variable), line, column, flags};
}
// variable_array[variable_array_index] at line,column
Item V(int line, int column) {
  // A selected item that logs at line,column in kArrayMember. It never carries flags.
  return {Form::Selected, std::string(kSelected), line, column};
}

// number is what the transaction's number() must answer: 0 for single-transaction commands, 1 to
// 17 for commands 144 and 145.
struct Transaction {
  int number;
  std::vector<Item> request;
  std::vector<Item> reply;
};

// english selects the full multilingual text from kFullTexts.
struct Code {
  int value;
  int type;
  std::string english;
};

// operation is compared with the command's operation(). source names the file used in chained
// items' log lines.
struct Command {
  std::string name;
  int number;
  int operation;
  std::string_view source;  // of the chained items
  std::vector<Transaction> transactions;
  std::vector<Code> codes;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Command& c, std::ostream* out) {
  *out << c.name;
}

// The seventeen response code texts, by their English segment.
const std::map<std::string, std::string> kFullTexts = {
    // clang-format off
    {"No specific error", "No specific error|fr|Pas d'erreur spécifique|de|Kein spez.Fehler|kt|tokuteino era-ha arimasenn"},
    {"Invalid selection", "Invalid selection|fr|Mauvaise sélection|de|Ungültige Wahl|kt|mukouna senntakudesu"},
    {"Value was too high", "Value was too high|fr|Val trop haute|de|Wert war zu hoch|kt|suutiga takasugimasu"},
    {"Value was too low", "Value was too low|fr|Val trop basse|de|Wert w.z.niedrig|kt|suutiga hikusugimasu"},
    {"Too few data bytes received", "Too few data bytes received|fr|Trop peu d'octets reçus|de|Zu wenig Datenbytes empfang|kt|tadasiku tuusinnsaremasenndesita"},
    {"Field device specific error", "Field device specific error|fr|Erreur spécifique instrument|de|Feldgeräte-spez.Fehler|kt|fwi-rudodebaisu era-"},
    {"In write protect mode", "In write protect mode|fr|En mode protection d'écriture|de|Schreibschutz aktiv|kt|kakikomikinnsi mo-do"},
    {"Set to nearest possible value", "Set to nearest possible value|fr|Prend la plus proche val possible|de|Auf nächstmögl.Wert gesetzt|kt|tikai ataini seltutosimasu"},
    {"Update fail", "Update fail|fr|La mise à jour a échoué|de|Fehlerbehebung|kt|altupude-toni siltupaisimasita"},
    {"Update In progress", "Update In progress|fr|Mise à jour en cours|de|Aktualis.in Arbeit|kt|altupude-to ziltukoutyuudesu"},
    {"Lower range value too high", "Lower range value too high|fr|Val basse éch trop haute|de|Meßanfang zu hoch|kt|.b.Lower .e.rennzino ataiga takasugimasu"},
    {"Lower range value too low", "Lower range value too low|fr|Val basse éch trop basse|de|Meßanfang zu niedrig|kt|.b.Lower .e.rennzino ataiga hikusugimasu"},
    {"Upper range value too high", "Upper range value too high|fr|Valeur haute éch trop haute|de|Meßende zu hoch|kt|.b.Upper .e.rennzino ataiga takasugimasu"},
    {"Upper range value too low", "Upper range value too low|fr|Valeur haute éch trop basse|de|Meßende zu niedrig|kt|.b.Upper .e.rennzino ataiga hikusugimasu"},
    {"Lower range value and upper range value out of limits", "Lower range value and upper range value out of limits|fr|Valeurs haute et basse éch hors limites|de|Meßanfang und -ende außerhalb Meßgrenzen|kt|.b.Lower .e.rennzino ataito .b.Upper .e.rennzino ataiga rimiltutowo koeteimasu"},
    {"Span too small", "Span too small|fr|Etendue de mesure réglée trop petite|de|Meßsp.zu klein|kt|supannwo hirogetekudasai"},
    {"Access restricted", "Access restricted|fr|Accès limité|de|Zugriff eingeschr|kt|siyouseigennsareteimasu"},
    // clang-format on
};

// The wire texts of a list as CommandText.hpp renders them: chained and selected items
// as the variable they reach, or Nothing when nothing resolves.
std::vector<std::string> texts(const std::vector<Item>& items, bool resolved) {
  // Rendering must match itemTexts exactly, since both tests compare the two lists for equality.
  std::vector<std::string> out;
  for (const Item& item : items) {
    // With resolved false, A("input_units", 51, 48, kInfo) renders "Nothing [info]". With resolved
    // true it renders "input_units [info]".
    std::string text = item.form == Form::Constant                ? "constant " + item.text
                       : item.form == Form::Reference || resolved ? item.text
                                                                  : "Nothing";
    if (item.flags.info && item.flags.index)
      text += " [info, index]";
    else if (item.flags.info)
      text += " [info]";
    out.push_back(text);
  }
  return out;
}

// "%3d,%3d" pads each number to width 3. For example, 51 and 48 give " 51, 48", which yields
// "CP_commands.ddl:  51, 48" in the line.
std::string nothingLine(std::string_view file, int line, int column) {
  char position[32];
  std::snprintf(position, sizeof position, "%3d,%3d", line, column);
  return std::string(file) + ": " + position + ": reference evaluates to Nothing";
}

// The lines of a build in which nothing chained or selected resolves: items are created
// request first, each list from its last item to its first; a chained item writes its
// line twice (missing element), a selected one once.
std::vector<std::string> nothingLines(const Command& command) {
  std::vector<std::string> lines;
  const auto add = [&](const std::vector<Item>& items) {
    // Items are walked from last to first, the order in which the builder creates them.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      // A missing element makes a chained item write its line twice, so it is pushed twice.
      if (item->form == Form::Chained) {
        lines.push_back(nothingLine(command.source, item->line, item->column));
        lines.push_back(nothingLine(command.source, item->line, item->column));
      } else if (item->form == Form::Selected) {
        // Selected items log in kArrayMember, not in the command's source.
        lines.push_back(nothingLine(kArrayMember, item->line, item->column));
      }
    }
  };
  // Transactions in order, and within each the request before the reply.
  for (const Transaction& t : command.transactions) {
    add(t.request);
    add(t.reply);
  }
  return lines;
}

// Each code becomes "value type T: full text | help ". For example, kTooHigh gives "3 type 3:
// Value was too high|fr|… | help ".
std::vector<std::string> codeTexts(const std::vector<Code>& codes) {
  std::vector<std::string> out;
  for (const Code& code : codes) {
    // An English text missing from kFullTexts renders "(unknown text)", so a typo shows as a
    // mismatch rather than an exception.
    const auto full = kFullTexts.find(code.english);
    out.push_back(std::to_string(code.value) + " type " + std::to_string(code.type) + ": " +
                  (full == kFullTexts.end() ? "(unknown text)" : full->second) + " | help ");
  }
  return out;
}

// Response codes shared by many commands.
const Code kNoError{0, 0, "No specific error"};
const Code kInvalidSelection{2, 3, "Invalid selection"};
const Code kTooHigh{3, 3, "Value was too high"};
const Code kTooLow{4, 3, "Value was too low"};
const Code kTooFewBytes{5, 6, "Too few data bytes received"};
const Code kDeviceError{6, 6, "Field device specific error"};
const Code kWriteProtected{7, 4, "In write protect mode"};
// Value 8 differs between commands: "Update fail" type 2 here, but commands 34 and 48 give their
// own value-8 codes inline.
const Code kUpdateFail{8, 2, "Update fail"};
const Code kAccessRestricted{16, 4, "Access restricted"};

// Compared with the command's operation() as plain integers.
enum Operation { kRead = 0, kWrite = 1, kCommand = 2 };

// Same as withStatusNames in CommandReferenceTest, but on Items.
std::vector<Item> statusAnd(std::vector<Item> items) {
  items.insert(items.begin(), {R("response_code"), R("device_status")});
  return items;
}

// The reply shared by commands 0 and 11: status, constant 254, then the nine identity variables.
const std::vector<Item> kUniqueIdentifierReply =
    statusAnd({C(254), R("manufacturer_id"), R("device_type"), R("request_preambles"),
               R("universal_revision"), R("transmitter_revision"), R("software_revision"),
               R("hardware_revision"), R("device_flags"), R("device_id")});

// Transactions 2 to 17 of commands 144 and 145: code, unit variable, value variable.
struct Coded {
  // One coded transaction. The read's request carries only the code, while both replies carry
  // code, unit and value.
  int code;
  const char* unit;
  const char* value;
};
// clang-format off
const Coded kCoded[] = {
    {97, "setpointunit", "setpoint"},
    {117, "unitLC1", "lc1AlarmThreshold"},
    {118, "unitLC2", "lc2AlarmThreshold"},
    {119, "unitLC3", "lc3AlarmThreshold"},
    {120, "unitLC4", "lc4AlarmThreshold"},
    {121, "unitLC5", "lc5AlarmThreshold"},
    {128, "unitLC1", "lc1OffThreshold"},
    {129, "unitLC2", "lc2OffThreshold"},
    {130, "unitLC3", "lc3OffThreshold"},
    {131, "unitLC4", "lc4OffThreshold"},
    {132, "unitLC5", "lc5OffThreshold"},
    {133, "unitLC1", "lc1OnThreshold"},
    {134, "unitLC2", "lc2OnThreshold"},
    {135, "unitLC3", "lc3OnThreshold"},
    {136, "unitLC4", "lc4OnThreshold"},
    {137, "unitLC5", "lc5OnThreshold"},
};
// clang-format on

std::vector<Transaction> arrayMemberTransactions(Transaction first, bool write) {
  // The given first transaction is followed by the 16 entries of kCoded, numbered 2 to 17, for 17
  // in all.
  std::vector<Transaction> all{std::move(first)};
  int number = 2;
  for (const Coded& c : kCoded) {
    std::vector<Item> request{C(c.code)};
    // The write command also sends the unit and the value, which its reply echoes.
    if (write) request = {C(c.code), R(c.unit), R(c.value)};
    all.push_back({number++, request, statusAnd({C(c.code), R(c.unit), R(c.value)})});
  }
  return all;
}

// 23 commands, one per table entry. NamesEveryCommandOnce checks that the names are distinct.
std::vector<Command> commands() {
  // clang-format off
  return {
      {"read_unique_identifier", 0, kRead, kUniversal,
       {{0, {}, kUniqueIdentifierReply}},
       {kNoError, kDeviceError, kAccessRestricted}},
      {"read_pv", 1, kRead, kUniversal,
       {{0, {}, statusAnd({A("prime_unit", 156, 94), A("sensor_value", 156, 132)})}},
       {kNoError, kDeviceError, kUpdateFail, kAccessRestricted}},
      {"read_pv_current_and_percent_range", 2, kRead, kUniversal,
       {{0, {}, statusAnd({A("analog_value", 184, 94), A("input_percent_range", 184, 131)})}},
       {kNoError, kDeviceError, kUpdateFail, kAccessRestricted}},
      {"read_dynamic_variables_and_pv_current", 3, kRead, kUniversal,
       {{0, {}, statusAnd({A("analog_value", 211, 48), A("prime_unit", 212, 48), A("sensor_value", 212, 86),
                           A("sensor2_digital_units", 213, 48), A("sensor2_value", 214, 48)})}},
       {kNoError, kDeviceError, kUpdateFail, kAccessRestricted}},
      {"write_polling_address", 6, kWrite, kUniversal,
       {{0, {R("polling_address")}, statusAnd({R("polling_address")})}},
       {kNoError, kInvalidSelection, kTooFewBytes, kDeviceError, kWriteProtected, kAccessRestricted}},
      {"read_unique_identifier_with_tag", 11, kCommand, kUniversal,
       {{0, {R("tag")}, kUniqueIdentifierReply}},
       {kNoError, kTooFewBytes, kDeviceError, kAccessRestricted}},
      {"read_message", 12, kRead, kUniversal,
       {{0, {}, statusAnd({R("message")})}},
       {kNoError, kDeviceError, kAccessRestricted}},
      {"read_tag_descriptor_date", 13, kRead, kUniversal,
       {{0, {}, statusAnd({R("tag"), R("descriptor"), R("date")})}},
       {kNoError, kDeviceError, kAccessRestricted}},
      {"read_pv_sensor_info", 14, kRead, kUniversal,
       {{0, {}, statusAnd({A("sensor_serial_number", 403, 48), A("sensor_units", 404, 48), R("dummyFloat"),
                           R("dummyFloat"), A("sensor_minimum_span", 409, 48)})}},
       {kNoError, kDeviceError, kAccessRestricted}},
      {"read_pv_output_info", 15, kRead, kUniversal,
       {{0, {}, statusAnd({A("analog_alarm_code", 436, 48), A("input_transfer_function", 437, 48),
                           A("input_units", 438, 48), A("input_upper_value", 439, 48),
                           A("input_lower_value", 440, 48), A("sensor_damping_value", 441, 48),
                           R("write_protect"), R("private_label_distributor")})}},
       {kNoError, kDeviceError, kAccessRestricted}},
      {"read_final_assembly_number", 16, kRead, kUniversal,
       {{0, {}, statusAnd({R("final_assembly_number")})}},
       {kNoError, kDeviceError, kAccessRestricted}},
      {"write_message", 17, kWrite, kUniversal,
       {{0, {R("message")}, statusAnd({R("message")})}},
       {kNoError, kTooFewBytes, kDeviceError, kWriteProtected, kAccessRestricted}},
      {"write_tag_descriptor_date", 18, kWrite, kUniversal,
       {{0, {R("tag"), R("descriptor"), R("date")}, statusAnd({R("tag"), R("descriptor"), R("date")})}},
       {kNoError, kTooFewBytes, kDeviceError, kWriteProtected, kAccessRestricted}},
      {"write_final_assembly_number", 19, kWrite, kUniversal,
       {{0, {R("final_assembly_number")}, statusAnd({R("final_assembly_number")})}},
       {kNoError, kTooFewBytes, kDeviceError, kWriteProtected, kAccessRestricted}},
      {"write_pv_damping_value", 34, kWrite, kCommonPractice,
       {{0, {A("sensor_damping_value", 18, 48)}, statusAnd({A("sensor_damping_value", 23, 78)})}},
       {kNoError, kTooHigh, kTooLow, kTooFewBytes, kDeviceError, kWriteProtected,
        {8, 1, "Set to nearest possible value"}, kAccessRestricted}},
      {"write_pv_range_values", 35, kWrite, kCommonPractice,
       {{0, {A("input_units", 51, 48, kInfo), A("input_upper_value", 51, 90), A("input_lower_value", 51, 132)},
         statusAnd({A("input_units", 57, 48, kInfo), A("input_upper_value", 57, 90), A("input_lower_value", 57, 132)})}},
       {kNoError, kInvalidSelection, kTooFewBytes, kDeviceError, kWriteProtected,
        {9, 3, "Lower range value too high"}, {10, 3, "Lower range value too low"},
        {11, 3, "Upper range value too high"}, {12, 3, "Upper range value too low"},
        {13, 3, "Lower range value and upper range value out of limits"}, {14, 1, "Span too small"},
        kAccessRestricted}},
      {"reset_configuration_change_flag", 38, kCommand, kCommonPractice,
       {{0, {}, statusAnd({})}},
       {kNoError, kDeviceError, kWriteProtected, kAccessRestricted}},
      {"perform_master_reset_42", 42, kCommand, kCommonPractice,
       {{0, {}, statusAnd({})}},
       {kNoError, kDeviceError, kAccessRestricted}},
      {"write_pv_units", 44, kWrite, kCommonPractice,
       {{0, {A("prime_unit", 178, 48)}, statusAnd({A("prime_unit", 183, 78)})}},
       {kNoError, kInvalidSelection, kTooFewBytes, kDeviceError, kWriteProtected, kAccessRestricted}},
      {"read_additional_transmitter_status", 48, kRead, kCommonPractice,
       {{0, {}, statusAnd({R("xmtr_specific_status_0"), R("xmtr_specific_status_1"), R("xmtr_specific_status_2"),
                           R("xmtr_specific_status_3"), R("xmtr_specific_status_4"), R("xmtr_specific_status_5"),
                           R("xmtr_specific_status_6"), R("xmtr_specific_status_7"), R("xmtr_specific_status_8"),
                           R("xmtr_specific_status_9"), R("xmtr_specific_status_10"), R("xmtr_specific_status_11"),
                           R("xmtr_specific_status_12"), R("xmtr_specific_status_13"), R("xmtr_specific_status_14"),
                           R("dummyByte"), R("dummyByte"), R("dummyByte"), R("dummyByte"),
                           R("xmtr_specific_status_19"), R("xmtr_specific_status_20"), R("xmtr_specific_status_21")})}},
       {kNoError, kDeviceError, {8, 2, "Update In progress"}, kAccessRestricted}},
      {"write_number_of_response_preambles", 59, kWrite, kCommonPractice,
       {{0, {R("response_preambles")}, statusAnd({R("response_preambles")})}},
       {kNoError, kTooHigh, kTooLow, kTooFewBytes, kDeviceError, kWriteProtected, kAccessRestricted}},
      {"read_member_of_variable_array", 144, kRead, kArrayMember,
       arrayMemberTransactions({1, {R("variable_array_index", kInfoIndex)},
                                statusAnd({R("variable_array_index"), C(251), V(54, 24)})}, false),
       {kNoError, kInvalidSelection, kTooFewBytes}},
      {"write_member_of_variable_array", 145, kWrite, kArrayMember,
       arrayMemberTransactions({1, {R("variable_array_index", kInfoIndex), C(251), V(97, 24)},
                                statusAnd({R("variable_array_index"), C(251), V(105, 24)})}, true),
       {kNoError, kInvalidSelection, kTooHigh, kTooLow, kTooFewBytes, kWriteProtected}},
  };
  // clang-format on
}

// Each command runs both tests below, named by the command's name.
class CommandTableTest : public PreparedComponentTest,
                         public ::testing::WithParamInterface<Command> {};

TEST_P(CommandTableTest, BuildsAsTheTableReads) {
  const Command& expected = GetParam();
  // Index 2 makes every selected item resolve to hold_status, matching texts(…, true).
  host().values().set("variable_array_index", Value::Integer(kIndex));
  // Cleared so the empty-log check covers only this build.
  host().log().clear();

  const auto command = host().buildCommand(expected.name);
  EXPECT_EQ(command->number(), expected.number);
  EXPECT_EQ(command->operation(), expected.operation);
  const auto& transactions = command->transactions()->entries();
  // Guards the indexed loop against a count mismatch.
  ASSERT_EQ(transactions.size(), expected.transactions.size());
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    const Transaction& e = expected.transactions[i];
    // Failures then name the transaction number they belong to.
    SCOPED_TRACE("transaction " + std::to_string(e.number));
    EXPECT_EQ(transactions[i]->number(), e.number);
    EXPECT_EQ(itemTexts(transactions[i]->request()), texts(e.request, true));
    EXPECT_EQ(itemTexts(transactions[i]->reply()), texts(e.reply, true));
  }
  EXPECT_EQ(responseCodeTexts(*command), codeTexts(expected.codes));
  // The message is streamed only on failure, when the log is non-empty, so front() is read only
  // then.
  EXPECT_TRUE(host().log().lines().empty()) << host().log().lines().front();
}

TEST_P(CommandTableTest, ChainedAndSelectedItemsWriteTheirPositionsWhenNothingResolves) {
  const Command& expected = GetParam();
  // With index 0 every selected item resolves to Nothing and logs once.
  host().values().set("variable_array_index", Value::Integer(0));  // no element 0
  // With both elements removed, the expected lines and texts assume that every chained item in the
  // table resolves to Nothing.
  const host::HostChange changes[] = {host::RemoveElement{"dynamic_variables", 1},
                                      host::RemoveElement{"dynamic_variables", 2}};
  host::applyChanges(host(), changes);
  // Cleared after the changes, so only the build's lines are compared.
  host().log().clear();

  const auto command = host().buildCommand(expected.name);
  // The order is derived by nothingLines: transaction by transaction, request before reply, last
  // item first.
  EXPECT_EQ(host().log().lines(), nothingLines(expected));
  const auto& transactions = command->transactions()->entries();
  ASSERT_EQ(transactions.size(), expected.transactions.size());
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    const Transaction& e = expected.transactions[i];
    SCOPED_TRACE("transaction " + std::to_string(e.number));
    // Resolved false: chained and selected items must render as Nothing, keeping their flags.
    EXPECT_EQ(itemTexts(transactions[i]->request()), texts(e.request, false));
    EXPECT_EQ(itemTexts(transactions[i]->reply()), texts(e.reply, false));
  }
}

// commands() is called once here to build the parameter list. Names must be valid test names.
INSTANTIATE_TEST_SUITE_P(AllCommands, CommandTableTest, ::testing::ValuesIn(commands()),
                         [](const auto& p) { return p.param.name; });

TEST(CommandTable, NamesEveryCommandOnce) {
  std::set<std::string> names;
  // insert answers false for a name seen before, and that name is streamed into the failure.
  for (const Command& c : commands()) EXPECT_TRUE(names.insert(c.name).second) << c.name;
  // Also pins the table to 23 commands.
  EXPECT_EQ(names.size(), 23u);
}

}  // namespace
}  // namespace dd::testing
