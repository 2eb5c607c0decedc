// ddinspect run and show for methods, through the built program: exit codes and the lines
// a person relies on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunInspector.hpp"

namespace dd::testing {
namespace {

using Outcome = InspectorRun;

// Runs the built ddinspect program with these arguments and returns its exit code with the
// captured stdout and stderr.
Outcome inspect(const std::vector<std::string>& arguments) { return runInspector(arguments); }

struct CliCase {
  std::string label;
  std::vector<std::string> arguments;
  // In the table, 0 means the run completed or the show succeeded, and 1 means the method run
  // failed. 2 means the name or the options were rejected before any run.
  int exitCode;
  // Each piece must appear in the output after the previous one, so the text between pieces is not
  // fixed.
  std::vector<std::string> out;  // pieces of stdout, in order
  std::vector<std::string> err;  // pieces of stderr, in order
};

void PrintTo(const CliCase& c, std::ostream* out) {
  *out << c.label;
}

// clang-format off
const CliCase kCliCases[] = {
    {"NestedAbortRun",
     {"run", "perform_master_reset", "--abort-state", "1", "--abort-methods", "perform_reset_configuration"}, 0,
     {"method perform_master_reset\n",
      "abort methods  perform_reset_configuration\n",
      "  perform_master_reset: SendCommand(42) -> 0 [perform_master_reset_42]\n",
      "  perform_master_reset: GetAbortState() -> 1\n",
      "  perform_master_reset: AbortMethods() -> #",
      "    perform_reset_configuration: CreateMethodContext(#",
      "    perform_reset_configuration: SendCommand(38) -> 0 [reset_configuration_change_flag]\n",
      "    perform_reset_configuration: GetAbortState() -> 0\n",
      "    perform_reset_configuration: SaveValues() -> 0 [saved nothing]\n",
      "  perform_master_reset: AbortMethods() -> #",
      "values saved: none\n",
      "ended: aborted, after running its abort methods\n"},
     {}},
    {"AbortListWithANonMethodFailsAfterTheEntriesBeforeIt",
     {"run", "perform_master_reset", "--abort-state", "1", "--abort-methods", "perform_reset_configuration,variable:tag"}, 1,
     {"  perform_master_reset: AbortMethods() -> #", " [perform_reset_configuration, variable:tag]\n",
      "    perform_reset_configuration: SaveValues() -> 0 [saved nothing]\n",
      "ended: failed (IDDMethod: the object does not offer the interface IDDMethod)\n"},
     {"ddinspect: error: the object does not offer the interface IDDMethod (IDDMethod, error 0x80004002)"}},
    {"AbortListWithAnUnknownItemFailsBeforeIt",
     {"run", "perform_reset_configuration", "--abort-state", "2", "--abort-methods", "no_such_method"}, 1,
     {"  perform_reset_configuration: AbortMethods() -> #", " [no_such_method]\n", "ended: failed ("},
     {"(IDDReference, error 0x80004003)"}},
    {"StopSimulationSavesBeforeItSends", {"run", "StopSimulation"}, 0,
     {"  StopSimulation: AssignFloat(\"simulation_value\", 0) -> True\n",
      "  StopSimulation: AssignInteger(\"variable_array_index\", 18) -> True\n",
      "  StopSimulation: SaveValues() -> 0 [saved simulation_value = Double 0, variable_array_index = Integer 18]\n",
      "  StopSimulation: SendCommand(145) -> 0 [write_member_of_variable_array]\n",
      "values saved:\n  simulation_value = 0 (Double)\n  variable_array_index = 18 (Integer)\n",
      "ended: completed\n"},
     {}},
    {"ResponseCodeAndSettings",
     {"run", "__ZEL__ResetCCFMethod", "--response-code", "0x10", "--set", "device_status=0x41"}, 0,
     {"response code  16\n", "SendCommandWithStatus(38, #", ") -> 0 [reset_configuration_change_flag]\n", "  __ZEL__ResetCCFMethod: ReportResponseCode(38, 16)\n", "ended: completed\n"}, {}},
    {"SettingsReachTheBody", {"run", "header_status_update", "--set", "device_status=0x41"}, 0,
     {"GetIntegerValue(\"device_status\") -> 65\n", "[saved header_state = Integer 1, header_status = Integer 1]\n"}, {}},
    {"NotAMethod", {"run", "tag"}, 2, {}, {"the component has no method named \"tag\" (it is a variable)"}},
    {"UnknownMethod", {"run", "Stopsimulation"}, 2, {}, {"the component has no method named \"Stopsimulation\""}},
    {"UnknownKind", {"run", "StopSimulation", "--abort-methods", "thing:tag"}, 2, {}, {"unknown kind \"thing\""}},
    {"EmptyEntry", {"run", "StopSimulation", "--abort-methods", "a,,b"}, 2, {}, {"an entry has no name"}},
    {"AbortStateOutOfRange", {"run", "StopSimulation", "--abort-state", "40000"}, 2, {}, {"from -32768 to 32767"}},
    {"ResponseCodeOutOfRange", {"run", "StopSimulation", "--response-code", "-1"}, 2, {}, {"from 0 to 255"}},
    {"BadSetting", {"run", "StopSimulation", "--set", "no_such_variable=1"}, 2, {}, {"there is no variable no_such_variable"}},
    {"ShowInvalidStopSimulation", {"show", "StopSimulation", "--set", "simulation_value=0"}, 0,
     {"method StopSimulation  label: Stop simulation\n", "  class flags on: 4\n", "  valid: no\n"}, {}},
    {"ShowValidStopSimulation", {"show", "StopSimulation", "--set", "simulation_value=-0.5", "--lang", "de"}, 0,
     {"label: Simulation beenden\n", "  valid: yes\n"}, {}},
    {"ShowHelpOfResetCcf", {"show", "__ZEL__ResetCCFMethod"}, 0,
     {"label: Clear Configuration Changed Flag\n",
      "  help: Clear the Configuration Changed Flag of the device. It has to be cleared manually.\n",
      "  class flags on: 9\n"}, {}},
};
// clang-format on

class RunCommandTest : public ::testing::TestWithParam<CliCase> {};

// Also requires stderr to be empty for every case that exits with 0. Failing cases only need
// stderr to contain their pieces.
TEST_P(RunCommandTest, ExitsAndPrintsAsAPersonExpects) {
  const CliCase& c = GetParam();
  const Outcome outcome = inspect(c.arguments);
  // Prints stderr when the exit code differs, to show why.
  EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
  EXPECT_TRUE(containsInOrder(outcome.out, c.out));
  EXPECT_TRUE(containsInOrder(outcome.err, c.err));
  if (c.exitCode == 0) {
    EXPECT_EQ(outcome.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunCommandTest, ::testing::ValuesIn(kCliCases),
                         [](const auto& test) { return test.param.label; });

// For programs: the whole run as JSON, also when it fails.
TEST(RunCommandJsonTest, DescribesCallsSavedValuesAndTheEnding) {
  // A failed run still writes one JSON document to stdout. parse throws if stdout holds anything
  // but JSON.
  const Outcome failed = inspect({"--json", "run", "perform_master_reset", "--abort-state", "1",
                                  "--abort-methods", "perform_reset_configuration,collection:pv"});
  EXPECT_EQ(failed.exitCode, 1);
  const auto run = nlohmann::json::parse(failed.out);
  EXPECT_EQ(run["script"]["abortMethods"],
            (nlohmann::json{"perform_reset_configuration", "collection:pv"}));
  EXPECT_EQ(run["ended"]["outcome"], "failed");
  // The error number is read as a signed 32-bit value: 0x80004002 is 2147500034, and 2147500034 -
  // 4294967296 = -2147467262.
  EXPECT_EQ(run["ended"]["error"]["number"], -2147467262);  // 0x80004002
  EXPECT_EQ(run["ended"]["error"]["source"], "IDDMethod");
  // Each call is reduced to "depth builtin". The list ends with the nested SaveValues, so the
  // collection entry fails the run before anything further is logged.
  std::vector<std::string> steps;
  for (const auto& call : run["calls"]) {
    steps.push_back(std::to_string(call["depth"].get<int>()) + " " +
                    call["builtin"].get<std::string>());
  }
  EXPECT_EQ(steps,
            (std::vector<std::string>{"0 CreateMethodContext", "0 SendCommand", "0 GetAbortState",
                                      "0 AbortMethods", "1 CreateMethodContext", "1 SendCommand",
                                      "1 GetAbortState", "1 SaveValues"}));

  const Outcome stop = inspect({"--json", "run", "StopSimulation"});
  ASSERT_EQ(stop.exitCode, 0) << stop.err;
  const auto completed = nlohmann::json::parse(stop.out);
  // A completed run reports its outcome with a null error, not an error object that is left out.
  EXPECT_EQ(completed["ended"], (nlohmann::json{{"outcome", "completed"}, {"error", nullptr}}));
  // A saved value carries its kind and its value as text, so 18 appears as "18".
  EXPECT_EQ(completed["saved"]["variable_array_index"],
            (nlohmann::json{{"kind", "Integer"}, {"value", "18"}}));
  // Index 4 is the fifth call: CreateMethodContext, as the failing run logs first, then
  // AssignFloat, AssignInteger, SaveValues and SendCommand. The "command" field names command 145
  // as in the text output.
  const auto& send = completed["calls"][4];
  EXPECT_EQ(send["builtin"], "SendCommand");
  EXPECT_EQ(send["arguments"], (nlohmann::json{"145"}));
  EXPECT_EQ(send["command"], "write_member_of_variable_array");
}

}  // namespace
}  // namespace dd::testing
