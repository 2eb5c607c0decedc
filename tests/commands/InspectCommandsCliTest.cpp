// ddinspect show for commands, relations and arrays, with the host changes a person asks
// for: the exit code and the lines that matter, in the order they must come.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "RunInspector.hpp"
#include "TestNames.hpp"

namespace {

using dd::testing::containsInOrder;
using Outcome = dd::testing::InspectorRun;

// Thin wrapper so each call below reads like the command line a person types; the tests check the
// returned exit code and the captured out and err texts.
Outcome ddinspect(const std::vector<std::string>& arguments) {
  return dd::testing::runInspector(arguments);
}

using Case = dd::testing::InspectorCase;

// Each prefix is a description file followed by ": ", so a case only appends the line and column
// (right-aligned in three characters, as in " 51, 48") and the message, giving for example
// "11/98/0101/UNI_commands.ddl: 156,132: reference evaluates to Nothing".
const std::string kUni = "11/98/0101/UNI_commands.ddl: ";
const std::string kCp = "11/98/0101/CP_commands.ddl: ";
const std::string kV0 = "11/98/0101/V0_Korvan-Basic_base.ddl: ";
const std::string kBase = "11/98/0101/Pelora-S_Base.ddl: ";
// This text starts with its own colon so that it can follow the column directly; cases that expect
// another message write that message out in full after the column instead.
const std::string kNothing = ": reference evaluates to Nothing";

// clang-format off
const Case kCases[] = {
    {"a command in wire order", {"show", "read_pv"}, 0,
     {"command read_pv  number 1  operation read", "transaction 0", "request: empty", "reply:",
      "1  reference  response_code", "2  reference  device_status", "3  reference  prime_unit",
      "4  reference  sensor_value", "response codes:", "0  success (0)", "No specific error",
      "16  mode error (4)", "Access restricted"}, {}},
    {"an element missing", {"show", "read_pv", "--remove-element", "dynamic_variables:1"}, 0,
     {"host change: element 1 of dynamic_variables removed", "3  reference  no target", "4  reference  no target",
      "diagnostic log:", kUni + "156,132" + kNothing, kUni + "156,132" + kNothing,
      kUni + "156, 94" + kNothing, kUni + "156, 94" + kNothing}, {}},
    {"a member that is no variable", {"show", "write_pv_range_values", "--redirect-member", "pv:RANGE_UNITS=menu:root_menu"}, 0,
     {"host change: member RANGE_UNITS of pv refers to menu root_menu", "request:", "no target", "[info]",
      "reply:", "no target", "[info]", "diagnostic log:",
      kCp + " 51, 48: reference must evaluate to variable", kCp + " 57, 48: reference must evaluate to variable"}, {}},
    {"an index that is no element", {"show", "read_member_of_variable_array", "--set", "variable_array_index=0"}, 0,
     {"transaction 1", "variable_array_index", "[info, index]", "reply:", "constant   251", "no target",
      "transaction 17", "constant   137", "unitLC5", "lc5OnThreshold", "response codes:",
      "diagnostic log:", kV0 + " 54, 24" + kNothing}, {}},
    {"an index that is an element", {"show", "read_member_of_variable_array", "--set", "variable_array_index=18"}, 0,
     {"transaction 1", "constant   251", "simulation_value", "transaction 2"}, {}},
    {"a relation", {"show", "pv_unit_relation"}, 0,
     {"unit relation pv_unit_relation", "unit:", "prime_unit", "members (3):", "1  sensor_value",
      "2  sensor_lower_limit", "3  sensor_upper_limit"}, {}},
    {"a relation without a member", {"show", "range_unit_relation", "--remove-member", "pv:UPPER_RANGE_VALUE"}, 0,
     {"unit:", "input_units", "members (1):", "1  input_lower_value", "diagnostic log:", kBase + " 43, 32" + kNothing}, {}},
    {"a relation without its element", {"show", "sv_unit_relation", "--remove-element", "dynamic_variables:2"}, 0,
     {"unit:", "(not set)", "members (0):", kBase + " 34, 32" + kNothing, kBase + " 34, 32" + kNothing,
      kBase + " 35, 32" + kNothing, kBase + " 35, 32" + kNothing}, {}},
    {"a relation member that is no variable", {"show", "pv_unit_relation", "--redirect-member", "pv:DIGITAL_UNITS=variable:tag", "--redirect-member", "pv:DIGITAL_VALUE=menu:root_menu"}, 0,
     {"unit:", "tag", "members (2):", kBase + " 24, 32: reference must evaluate to variables"}, {}},
    {"variable_array in table order", {"show", "variable_array"}, 0,
     {"item array variable_array (44 elements)", "[48] zeroPointCH1", "[55] zeroPointUnitCH2", "[51] timeCH1",
      "[145] sensor_lower_limit", "[146] sensor_upper_limit", "[153] dateBuffer_2"}, {}},
    {"variable_array without a pv member", {"show", "variable_array", "--remove-member", "pv:LOWER_SENSOR_LIMIT"}, 0,
     {"[145] (not set)", "[146] sensor_upper_limit", "diagnostic log:", kV0 + "236, 46" + kNothing}, {}},
    {"showing a changed array undoes its change", {"show", "dynamic_variables", "--remove-element", "dynamic_variables:1"}, 0,
     {"[1] pv"}, {"showing dynamic_variables builds it again"}},
    {"no such element", {"show", "read_pv", "--remove-element", "dynamic_variables:9"}, 2,
     {}, {"the item array \"dynamic_variables\" has no element 9"}},
    {"no index", {"show", "read_pv", "--remove-element", "dynamic_variables"}, 2, {}, {"write ARRAY:INDEX"}},
    {"no such array", {"show", "read_pv", "--remove-element", "pv:1"}, 2, {}, {"there is no item array \"pv\""}},
    {"no such member", {"show", "read_pv", "--remove-member", "pv:NOPE"}, 2, {}, {"has no member \"NOPE\""}},
    {"no such target", {"show", "read_pv", "--redirect-member", "pv:RANGE_UNITS=menu:no_such_menu"}, 2,
     {}, {"there is no menu \"no_such_menu\""}},
    {"no such kind", {"show", "read_pv", "--redirect-member", "pv:RANGE_UNITS=widget:x"}, 2, {}, {"KIND is one of"}},
    {"the help names the options", {"show", "--help"}, 0,
     {"--remove-element", "--remove-member", "--redirect-member", "variable_array_index=0"}, {}},
};
// clang-format on

class InspectCommandsCliTest : public ::testing::TestWithParam<Case> {};

// The same shared checker serves every case; cases that exit with code 2 leave the expected output
// empty and name only a fragment of the error text, so the wording around that fragment can change
// without breaking them.
TEST_P(InspectCommandsCliTest, ExitsAndPrintsAsExpected) {
  dd::testing::expectInspectorCase(GetParam(), "the options are wrong");
}

// The test name of each case is made from its label, and gtest refuses two parameters with the
// same name, so labels must stay distinct once testName has turned them into names.
INSTANTIATE_TEST_SUITE_P(Cases, InspectCommandsCliTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return dd::testing::testName(p.param.label); });

// The --json form of the "an element missing" case: removing element 1 of dynamic_variables shows
// here as a null item on the last reply entry and as four diagnostics, matching the four
// diagnostic lines the text case expects.
TEST(InspectCommandsJsonTest, ACommandForProgramsKeepsItsOwnLinesAndTheChanges) {
  const Outcome run =
      ddinspect({"--json", "show", "read_pv", "--remove-element", "dynamic_variables:1"});
  // ASSERT rather than EXPECT, so a failed run stops before its output is parsed; parse would
  // throw on text that is not JSON, and err is printed to say why the run failed.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out);
  EXPECT_EQ(d["number"], 1);
  EXPECT_EQ(d["operation"]["name"], "read");
  // Reply entries are counted from 0 here while the text output numbers them from 1, so reply[3]
  // is item 4, the one the text shows as "no target"; the mask of an entry is a plain number.
  const auto& reply = d["transactions"][0]["reply"];
  ASSERT_EQ(reply.size(), 4u);
  EXPECT_EQ(reply[0]["item"]["name"], "response_code");
  EXPECT_EQ(reply[0]["mask"], 0);
  EXPECT_TRUE(reply[3]["item"].is_null()) << "no target";
  EXPECT_EQ(d["diagnostics"].size(), 4u);
  EXPECT_EQ(d["hostChanges"], nlohmann::json::array({"element 1 of dynamic_variables removed"}));
  EXPECT_EQ(d["responseCodes"][2]["type"]["code"], 2);
}

}  // namespace
