// The five method bodies through the loaded component: each body's builtins in order under
// the abort states, abort lists, response codes and current values the host answers.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "LoadedComponent.hpp"
#include "MethodSteps.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::testing {
namespace {

using host::MethodScript;

// One run of a method body: script holds the host's answers, which the cases use as the abort
// states returned by successive GetAbortState calls, the abort list of method names and the
// response code; inAbort is the run's abort flag, and cases with kTrue expect the body to go on
// whatever state it reads.
struct BodyCase {
  std::string label;
  std::string method;
  MethodScript script;
  Boolean inAbort = kFalse;
  /// Current values the host holds before the run.
  std::vector<std::pair<std::string, Value>> values;
  // Expected log lines, each "<method> <builtin>"; a body run from an abort list is indented two
  // spaces per level.
  std::vector<std::string> steps;
};

// gtest names a failing case by its label.
void PrintTo(const BodyCase& c, std::ostream* out) {
  *out << c.label;
}

class MethodBodyTest : public PreparedComponentTest,
                       public ::testing::WithParamInterface<BodyCase> {};

// As the cases expect, abort states are consumed in order across the whole run, nested bodies
// included, and a read past the end of the list gives 0: in the aborted master reset the nested
// bodies read 0, while with states {1, 1} the nested perform_reset_configuration reads the second
// 1 and still saves.
TEST_P(MethodBodyTest, CallsItsBuiltinsInOrder) {
  const BodyCase& c = GetParam();
  // header_status_update reads device_status and, when only the 0x40 bit is set, also
  // __ZEL__LASTCOMMUNICATIONSTATUS: 0x40 with status 0 leaves header_state 0, 0x41 or 0x80 set it
  // to 1 without the second read, and 0x40 with status 3 sets it to 1.
  for (const auto& [name, value] : c.values) host().values().set(name, value);
  // Outside abort, a nonzero state makes the checking bodies call AbortMethods, run each listed
  // method nested, call AbortMethods again and skip SaveValues; with an empty list the two
  // AbortMethods calls stand alone.
  const auto run = host().runMethod(c.method, c.script, c.inAbort);
  // ASSERT stops the case on an unfinished run, whose log is not worth comparing, and prints the
  // run's error.
  ASSERT_TRUE(run.completed()) << run.error->what();
  // The log is flattened to these lines, so any extra, missing or reordered builtin fails the
  // case.
  EXPECT_EQ(steps(*run.log), c.steps);
}

// The handling set-up and the send of __ZEL__ResetCCFMethod, as a body at `indent` runs it.
std::vector<std::string> resetCcfUpToTheSend(const std::string& indent) {
  // The first six steps each run of __ZEL__ResetCCFMethod takes whatever the script says: the
  // context, four handling settings, then the send of command 38 with a status.
  std::vector<std::string> lines{"__ZEL__ResetCCFMethod CreateMethodContext",
                                 "__ZEL__ResetCCFMethod SetAllHandlingA(0)",
                                 "__ZEL__ResetCCFMethod SetAllHandlingB(0)",
                                 "__ZEL__ResetCCFMethod SetMaskHandlingA(255, 0)",
                                 "__ZEL__ResetCCFMethod SetMaskHandlingB(255, 0)",
                                 "__ZEL__ResetCCFMethod SendCommandWithStatus(38)"};
  // Prefixes every line, e.g. with "  " when the method runs nested from another body's abort
  // list.
  for (auto& line : lines) line = indent + line;
  return lines;
}

// head is taken by value, so the caller's vector is left as it was; nesting two joins gives
// prefix, shared block, then suffix.
std::vector<std::string> join(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The SaveValues line StopSimulation logs after its two assignments, holding both values it wrote:
// 0 as a Double and 18 as an Integer.
const std::string kStopSimulationSaves =
    "[simulation_value = Double 0, variable_array_index = Integer 18]";

// clang-format off
const BodyCase kBodyCases[] = {
    {"MasterResetNotAborted", "perform_master_reset", {{0}, {{"perform_reset_configuration"}}, 0}, kFalse, {}, {
        "perform_master_reset CreateMethodContext",
        "perform_master_reset SendCommand(42)",
        "perform_master_reset GetAbortState -> 0",
        "perform_master_reset SaveValues"}},
    {"MasterResetAbortedRunsTheAbortListNestedAndDoesNotSave", "perform_master_reset",
     {{1}, {{"perform_reset_configuration"}, {"StopSimulation"}}, 0}, kFalse, {}, {
        "perform_master_reset CreateMethodContext",
        "perform_master_reset SendCommand(42)",
        "perform_master_reset GetAbortState -> 1",
        "perform_master_reset AbortMethods",
        "  perform_reset_configuration CreateMethodContext",
        "  perform_reset_configuration SendCommand(38)",
        "  perform_reset_configuration GetAbortState -> 0",
        "  perform_reset_configuration SaveValues",
        "  StopSimulation CreateMethodContext",
        "  StopSimulation AssignFloat(\"simulation_value\", 0)",
        "  StopSimulation AssignInteger(\"variable_array_index\", 18)",
        "  StopSimulation SaveValues " + kStopSimulationSaves,
        "  StopSimulation SendCommand(145)",
        "  StopSimulation GetAbortState -> 0",
        "perform_master_reset AbortMethods"}},
    {"AbortMethodsRunInAbortAndGoOnWhateverTheState", "perform_master_reset",
     {{1, 1}, {{"perform_reset_configuration"}}, 0}, kFalse, {}, {
        "perform_master_reset CreateMethodContext",
        "perform_master_reset SendCommand(42)",
        "perform_master_reset GetAbortState -> 1",
        "perform_master_reset AbortMethods",
        "  perform_reset_configuration CreateMethodContext",
        "  perform_reset_configuration SendCommand(38)",
        "  perform_reset_configuration GetAbortState -> 1",
        "  perform_reset_configuration SaveValues",
        "perform_master_reset AbortMethods"}},
    {"ResetConfigurationInAbortGoesOnAndSaves", "perform_reset_configuration",
     {{-1}, {{"perform_master_reset"}}, 0}, kTrue, {}, {
        "perform_reset_configuration CreateMethodContext",
        "perform_reset_configuration SendCommand(38)",
        "perform_reset_configuration GetAbortState -> -1",
        "perform_reset_configuration SaveValues"}},
    {"EmptyAbortListEndsTheBodyRightAfterTheCheck", "perform_reset_configuration", {{4}, {}, 0}, kFalse, {}, {
        "perform_reset_configuration CreateMethodContext",
        "perform_reset_configuration SendCommand(38)",
        "perform_reset_configuration GetAbortState -> 4",
        "perform_reset_configuration AbortMethods",
        "perform_reset_configuration AbortMethods"}},
    {"StopSimulationAssignsSavesThenSendsOnce", "StopSimulation", {{0}, {{"perform_master_reset"}}, 0}, kFalse, {}, {
        "StopSimulation CreateMethodContext",
        "StopSimulation AssignFloat(\"simulation_value\", 0)",
        "StopSimulation AssignInteger(\"variable_array_index\", 18)",
        "StopSimulation SaveValues " + kStopSimulationSaves,
        "StopSimulation SendCommand(145)",
        "StopSimulation GetAbortState -> 0"}},
    {"StopSimulationAborted", "StopSimulation", {{2}, {{"__ZEL__ResetCCFMethod"}}, 16}, kFalse, {},
     join(join({"StopSimulation CreateMethodContext",
                "StopSimulation AssignFloat(\"simulation_value\", 0)",
                "StopSimulation AssignInteger(\"variable_array_index\", 18)",
                "StopSimulation SaveValues " + kStopSimulationSaves,
                "StopSimulation SendCommand(145)",
                "StopSimulation GetAbortState -> 2",
                "StopSimulation AbortMethods"},
               resetCcfUpToTheSend("  ")),
          {"  __ZEL__ResetCCFMethod GetAbortState -> 0",
           "  __ZEL__ResetCCFMethod ReportResponseCode(38, 16)",
           "  __ZEL__ResetCCFMethod GetAbortState -> 0",
           "StopSimulation AbortMethods"})},
    {"StopSimulationInAbortIgnoresTheState", "StopSimulation", {{1}, {{"perform_master_reset"}}, 0}, kTrue, {}, {
        "StopSimulation CreateMethodContext",
        "StopSimulation AssignFloat(\"simulation_value\", 0)",
        "StopSimulation AssignInteger(\"variable_array_index\", 18)",
        "StopSimulation SaveValues " + kStopSimulationSaves,
        "StopSimulation SendCommand(145)",
        "StopSimulation GetAbortState -> 1"}},
    {"ResetCcfResponseCode0ReportsNothing", "__ZEL__ResetCCFMethod", {{0}, {}, 0}, kFalse, {},
     join(resetCcfUpToTheSend(""), {"__ZEL__ResetCCFMethod GetAbortState -> 0"})},
    {"ResetCcfResponseCode16IsReportedAndChecked", "__ZEL__ResetCCFMethod", {{0, 0}, {}, 16}, kFalse, {},
     join(resetCcfUpToTheSend(""), {
        "__ZEL__ResetCCFMethod GetAbortState -> 0",
        "__ZEL__ResetCCFMethod ReportResponseCode(38, 16)",
        "__ZEL__ResetCCFMethod GetAbortState -> 0"})},
    {"ResetCcfAbortedAfterTheSendReportsNothing", "__ZEL__ResetCCFMethod", {{1}, {}, 16}, kFalse, {},
     join(resetCcfUpToTheSend(""), {
        "__ZEL__ResetCCFMethod GetAbortState -> 1",
        "__ZEL__ResetCCFMethod AbortMethods",
        "__ZEL__ResetCCFMethod AbortMethods"})},
    {"ResetCcfAbortedAfterTheReport", "__ZEL__ResetCCFMethod",
     {{0, 1}, {{"perform_reset_configuration"}}, 16}, kFalse, {},
     join(resetCcfUpToTheSend(""), {
        "__ZEL__ResetCCFMethod GetAbortState -> 0",
        "__ZEL__ResetCCFMethod ReportResponseCode(38, 16)",
        "__ZEL__ResetCCFMethod GetAbortState -> 1",
        "__ZEL__ResetCCFMethod AbortMethods",
        "  perform_reset_configuration CreateMethodContext",
        "  perform_reset_configuration SendCommand(38)",
        "  perform_reset_configuration GetAbortState -> 0",
        "  perform_reset_configuration SaveValues",
        "__ZEL__ResetCCFMethod AbortMethods"})},
    {"ResetCcfInAbortReportsAndGoesOn", "__ZEL__ResetCCFMethod", {{1, 1}, {{"StopSimulation"}}, 16}, kTrue, {},
     join(resetCcfUpToTheSend(""), {
        "__ZEL__ResetCCFMethod GetAbortState -> 1",
        "__ZEL__ResetCCFMethod ReportResponseCode(38, 16)",
        "__ZEL__ResetCCFMethod GetAbortState -> 1"})},
    {"HeaderConfigurationChangedAloneReadsTheLastCommunication", "header_status_update", {}, kFalse,
     {{"device_status", Value::Integer(0x40)}, {"__ZEL__LASTCOMMUNICATIONSTATUS", Value::Integer(0)}}, {
        "header_status_update CreateMethodContext",
        "header_status_update GetIntegerValue(\"device_status\") -> 64",
        "header_status_update AssignInteger(\"header_state\", 0)",
        "header_status_update GetIntegerValue(\"__ZEL__LASTCOMMUNICATIONSTATUS\") -> 0",
        "header_status_update AssignVariable(\"header_status\", \"header_state\")",
        "header_status_update SaveValues [header_state = Integer 0, header_status = Integer 0]"}},
    {"HeaderAnotherStatusBitSetsTheStateWithoutReadingFurther", "header_status_update", {}, kFalse,
     {{"device_status", Value::Integer(0x41)}, {"__ZEL__LASTCOMMUNICATIONSTATUS", Value::Integer(1)}}, {
        "header_status_update CreateMethodContext",
        "header_status_update GetIntegerValue(\"device_status\") -> 65",
        "header_status_update AssignInteger(\"header_state\", 0)",
        "header_status_update AssignInteger(\"header_state\", 1)",
        "header_status_update AssignVariable(\"header_status\", \"header_state\")",
        "header_status_update SaveValues [header_state = Integer 1, header_status = Integer 1]"}},
    {"HeaderFailedLastCommunicationSetsTheState", "header_status_update", {}, kFalse,
     {{"device_status", Value::Integer(0x40)}, {"__ZEL__LASTCOMMUNICATIONSTATUS", Value::Integer(3)}}, {
        "header_status_update CreateMethodContext",
        "header_status_update GetIntegerValue(\"device_status\") -> 64",
        "header_status_update AssignInteger(\"header_state\", 0)",
        "header_status_update GetIntegerValue(\"__ZEL__LASTCOMMUNICATIONSTATUS\") -> 3",
        "header_status_update AssignInteger(\"header_state\", 1)",
        "header_status_update AssignVariable(\"header_status\", \"header_state\")",
        "header_status_update SaveValues [header_state = Integer 1, header_status = Integer 1]"}},
    {"HeaderNeverAsksForTheAbortState", "header_status_update", {{1, 1}, {{"perform_master_reset"}}, 0}, kFalse,
     {{"device_status", Value::Byte(0x80)}}, {
        "header_status_update CreateMethodContext",
        "header_status_update GetIntegerValue(\"device_status\") -> 128",
        "header_status_update AssignInteger(\"header_state\", 0)",
        "header_status_update AssignInteger(\"header_state\", 1)",
        "header_status_update AssignVariable(\"header_status\", \"header_state\")",
        "header_status_update SaveValues [header_state = Integer 1, header_status = Integer 1]"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Bodies, MethodBodyTest, ::testing::ValuesIn(kBodyCases),
                         [](const auto& test) { return test.param.label; });

// Every body of a run is started for the Obj the host gave the first one.
TEST_F(PreparedComponentTest, AbortMethodsRunForTheSameObject) {
  // State 1 aborts the master reset, so perform_reset_configuration and header_status_update run
  // nested within the same run.
  const auto run = host().runMethod(
      "perform_master_reset",
      MethodScript{{1}, {{"perform_reset_configuration"}, {"header_status_update"}}, 0});
  ASSERT_TRUE(run.completed()) << run.error->what();
  // The display text of the registered method's reference is what every CreateMethodContext must
  // carry first, with the quoted method name second.
  const std::string object = host::displayText(host().method("perform_master_reset")->reference());
  std::vector<std::vector<std::string>> contexts;
  for (const auto& call : run.log->calls) {
    if (call.name == "CreateMethodContext") contexts.push_back(call.arguments);
  }
  EXPECT_EQ(contexts,
            (std::vector<std::vector<std::string>>{{object, "\"perform_master_reset\""},
                                                   {object, "\"perform_reset_configuration\""},
                                                   {object, "\"header_status_update\""}}));
}

// The aborted body looks each abort method up in the registry before it runs it, and after
// all have run resolves each entry of a second abort list through the kernel.
TEST_F(PreparedComponentTest, AbortListIsLookedUpBeforeEachRunAndResolvedAgainAfterAll) {
  // Recording only around this run keeps the set-up calls out of the list.
  host().recorder().setEnabled(true);
  const auto run =
      host().runMethod("perform_master_reset",
                       MethodScript{{1}, {{"perform_reset_configuration"}, {"StopSimulation"}}, 0});
  host().recorder().setEnabled(false);
  ASSERT_TRUE(run.completed()) << run.error->what();
  std::vector<std::string> seen;
  for (const auto& call : host().recorder().calls()) {
    const auto& op = call.operation;
    // The second argument of CreateMethodContext is the quoted method name, as the expected list
    // shows.
    if (op == "IComponentModel.CreateMethodContext") seen.push_back("context " + call.arguments[1]);
    if (op == "IDDMethodContext.AbortMethods") seen.push_back("abort list");
    if (op == "IDDItemRegistry.Find" || op == "IDDKernel.GetMethod" ||
        op == "IDDReference.Method") {
      seen.push_back(op);
    }
  }
  // Find and IDDReference.Method come before each nested context; the second "abort list" is the
  // outer body's closing AbortMethods, after which one GetMethod follows per list entry.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "context \"perform_master_reset\"",
                      "abort list",
                      "IDDItemRegistry.Find",
                      "IDDReference.Method",
                      "context \"perform_reset_configuration\"",
                      "IDDItemRegistry.Find",
                      "IDDReference.Method",
                      "context \"StopSimulation\"",
                      "abort list",
                      "IDDKernel.GetMethod",
                      "IDDKernel.GetMethod",
                  }));
}

// The status buffer is made and sized before the context, and the send gets that buffer.
TEST_F(PreparedComponentTest, ResetCcfSizesItsStatusBufferBeforeTheContext) {
  host().recorder().setEnabled(true);
  // Response code 16 is what each Item(0) read of the status buffer must return below.
  const auto run = host().runMethod("__ZEL__ResetCCFMethod", MethodScript{{}, {}, 16});
  host().recorder().setEnabled(false);
  ASSERT_TRUE(run.completed()) << run.error->what();
  std::vector<std::string> seen;
  std::string buffer;
  for (const auto& call : host().recorder().calls()) {
    if (call.operation == "new" && call.className == "DDByteBuffer") {
      // The recorder writes a reference argument as '#' plus the object's serial, so this string
      // equals the send's argument when that buffer is passed.
      buffer = "#" + std::to_string(call.serial);
      seen.push_back("new buffer");
    } else if (call.operation == "IComponentModel.CreateMethodContext") {
      seen.push_back("context");
    } else if (call.className == "DDByteBuffer") {
      // Any other call on the buffer is formatted with the buffer's serial, its operation and
      // result, as the expected lines below spell out.
      seen.push_back(host::format(call));
    } else if (call.operation == "IDDMethodContext.SendCommandWithStatus") {
      seen.push_back(call.arguments.at(1) == buffer ? "send with that buffer" : "another buffer");
    }
  }
  // Without a made buffer the expected lines below would start with an empty name, so the case
  // stops here.
  ASSERT_FALSE(buffer.empty());
  // The buffer is sized to 3 before the context exists, and its byte 0 is read twice after the
  // send, each read giving the scripted 16.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "new buffer",
                      buffer + " IDDByteBuffer.SetLength(3)",
                      "context",
                      "send with that buffer",
                      buffer + " IDDByteBuffer.Item(0) -> 16",
                      buffer + " IDDByteBuffer.Item(0) -> 16",
                  }));
}

// The host performs each send with the command item of that number.
TEST_F(PreparedComponentTest, SendsAreTheCommandsOfTheirNumbers) {
  // Pairs each method with its send builtin and the name of the command item the host resolved for
  // that send.
  struct Case {
    std::string method;
    std::string send;
    std::string command;
  };
  // __ZEL__ResetCCFMethod and perform_reset_configuration both send 38 in the body cases, so both
  // resolve to reset_configuration_change_flag.
  const Case cases[] = {
      {"StopSimulation", "SendCommand", "write_member_of_variable_array"},
      {"perform_reset_configuration", "SendCommand", "reset_configuration_change_flag"},
      {"perform_master_reset", "SendCommand", "perform_master_reset_42"},
      {"__ZEL__ResetCCFMethod", "SendCommandWithStatus", "reset_configuration_change_flag"},
  };
  for (const Case& c : cases) {
    // Runs with runMethod's default script; each of these four must send exactly one command, and
    // header_status_update, which sends none in the body cases, is left out.
    const auto run = host().runMethod(c.method);
    ASSERT_TRUE(run.completed()) << c.method << ": " << run.error->what();
    std::vector<std::optional<std::string>> sent;
    for (const auto& call : run.log->calls) {
      // call.command holds the command item name for a send, e.g. 42 resolves to
      // perform_master_reset_42 and 145 to write_member_of_variable_array.
      if (call.name == c.send) sent.push_back(call.command);
    }
    EXPECT_EQ(sent, std::vector<std::optional<std::string>>{c.command}) << c.method;
  }
}

}  // namespace
}  // namespace dd::testing
