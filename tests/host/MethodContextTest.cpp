// The method context: pending values until saved, scripted abort states and abort lists,
// command sends by number, the status byte, and the run's log.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HostTestSupport.hpp"
#include "host/ComponentModel.hpp"
#include "host/Method.hpp"
#include "host/MethodContext.hpp"

namespace dd::host::test {
namespace {

// The registry, the diagnostic log and the component model share the fixture's recorder, and the
// model writes saved values into the fixture's `values` store.
class MethodContextTest : public HostClassesFixture {
 protected:
  std::shared_ptr<ItemRegistry> registry = std::make_shared<ItemRegistry>(recorder);
  std::shared_ptr<DiagnosticLog> log = std::make_shared<DiagnosticLog>(recorder);
  std::shared_ptr<ComponentModel> componentModel =
      std::make_shared<ComponentModel>(recorder, registry, log, values);

  // A new context for the body `name`, as a body obtains it.
  std::shared_ptr<IDDMethodContext> context(std::string name = "StopSimulation") {
    std::shared_ptr<IDDReference> obj;
    return use<IDDMethodContext>(componentModel->CreateMethodContext(obj, name));
  }

  // Formats each call of the current run's log, in the order the calls were made.
  std::vector<std::string> logLines() const {
    std::vector<std::string> out;
    for (const auto& call : componentModel->currentRun()->log->calls) out.push_back(format(call));
    return out;
  }
};

// Assignments wait in the context's pending set until SaveValues. A read looks at the pending
// value first and then at the store: `header_status` copies the stored 1, and `copy` picks up the
// pending 0. A second context has its own pending set, so it still reads 1 from the store.
TEST_F(MethodContextTest, AssignedValuesWaitUntilSaveValues) {
  values->set("header_state", Value::Integer(1));
  auto ctx = context();
  ctx->AssignFloat("simulation_value", 0.0);
  ctx->AssignInteger("variable_array_index", 18);
  ctx->AssignVariable("header_status", "header_state");  // from the store: nothing pending
  ctx->AssignInteger("header_state", 0);
  ctx->AssignVariable("copy", "header_state");  // pending comes first

  EXPECT_FALSE(values->contains("simulation_value"));
  EXPECT_EQ(values->get("header_state"), Value::Integer(1));
  EXPECT_EQ(ctx->GetIntegerValue("header_state"), 0);                    // pending
  EXPECT_EQ(context("other body")->GetIntegerValue("header_state"), 1);  // its own pending set

  // SaveValues returns 0, writes every pending value to the store and then empties the pending
  // set.
  EXPECT_EQ(ctx->SaveValues(), 0);
  EXPECT_EQ(values->get("simulation_value"), Value::Double(0.0));
  EXPECT_EQ(values->get("variable_array_index"), Value::Integer(18));
  EXPECT_EQ(values->get("header_status"), Value::Integer(1));
  EXPECT_EQ(values->get("header_state"), Value::Integer(0));
  EXPECT_EQ(values->get("copy"), Value::Integer(0));
  EXPECT_TRUE(concrete<MethodContext>(ctx)->pending().empty());
}

// In the log, entry 0 is the context's creation, entry 1 the empty first save, entries 2 to 4 the
// assignments, entry 5 the save that commits, and entry 6 a save with nothing left. Only the last
// value of the twice-assigned index, 17, is saved. The saved entries list simulation_value first,
// even though variable_array_index was assigned earlier.
TEST_F(MethodContextTest, SaveValuesRecordsWhatItCommitted) {
  auto ctx = context();
  ctx->SaveValues();
  ctx->AssignInteger("variable_array_index", 18);
  ctx->AssignFloat("simulation_value", 0.0);
  ctx->AssignInteger("variable_array_index", 17);  // the last assignment is saved
  ctx->SaveValues();
  ctx->SaveValues();

  const auto& calls = componentModel->currentRun()->log->calls;
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_TRUE(calls[1].saved.empty());
  EXPECT_EQ(calls[5].saved, (ValueStore::Entries{{"simulation_value", Value::Double(0.0)},
                                                 {"variable_array_index", Value::Integer(17)}}));
  EXPECT_TRUE(calls[6].saved.empty());
  const auto lines = logLines();
  EXPECT_EQ(lines[1], "StopSimulation: SaveValues() -> 0 [saved nothing]");
  EXPECT_EQ(lines[5],
            "StopSimulation: SaveValues() -> 0 [saved simulation_value = Double 0, "
            "variable_array_index = Integer 17]");
}

// A context's depth is the number of contexts still held when it is created, and its later calls
// log that same depth. Once the nested pair is dropped, only `outer` is held, so `next` gets depth
// 1 and not 3.
TEST_F(MethodContextTest, DepthCountsTheContextsStillHeldWhenOneIsMade) {
  auto outer = context("perform_master_reset");
  {
    auto nested = context("perform_reset_configuration");
    nested->SaveValues();
    auto deeper = context("StopSimulation");
    deeper->SaveValues();
  }
  outer->SaveValues();
  auto next = context("header_status_update");  // made after the nested ones were dropped

  std::vector<std::pair<std::string, std::size_t>> depths;
  for (const auto& call : componentModel->currentRun()->log->calls) {
    depths.emplace_back(call.method + " " + call.name, call.depth);
  }
  EXPECT_EQ(depths, (std::vector<std::pair<std::string, std::size_t>>{
                        {"perform_master_reset CreateMethodContext", 0},
                        {"perform_reset_configuration CreateMethodContext", 1},
                        {"perform_reset_configuration SaveValues", 1},
                        {"StopSimulation CreateMethodContext", 2},
                        {"StopSimulation SaveValues", 2},
                        {"perform_master_reset SaveValues", 0},
                        {"header_status_update CreateMethodContext", 1},
                    }));
  EXPECT_EQ(concrete<MethodContext>(next)->depth(), 1u);
}

// Whole numbers in 16 bits pass through unchanged, and true reads as -1. A Double is rounded to
// the nearest value with halves going to even: 2.5 gives 2 and -3.7 gives -4. After rounding, the
// value must fit: -32768.6 becomes -32769, which is out of range. NaN is out of range. Text is
// rejected even when it looks numeric, and so is Null.
TEST_F(MethodContextTest, GetIntegerValueTakesWholeNumbersAndRaisesForTheRest) {
  struct Case {
    const char* label;
    Value stored;
    std::int16_t expected;
    std::int32_t error;
  };
  const Case cases[] = {
      {"Empty counts as 0", Value(), 0, 0},
      {"Byte", Value::Byte(255), 255, 0},
      {"Integer", Value::Integer(-32768), -32768, 0},
      {"Long in range", Value::Long(32767), 32767, 0},
      {"Boolean", Value::Bool(true), -1, 0},
      {"half to even", Value::Double(2.5), 2, 0},
      {"nearest", Value::Double(-3.7), -4, 0},
      {"Long too large", Value::Long(40000), 0, errc::kOutOfRange},
      {"Double too small", Value::Double(-32768.6), 0, errc::kOutOfRange},
      {"not a number", Value::Double(std::nan("")), 0, errc::kOutOfRange},
      {"text", Value::String("12"), 0, errc::kInvalidArgument},
      {"Null", Value::Null(), 0, errc::kInvalidArgument},
  };
  auto ctx = context("header_status_update");
  for (const Case& c : cases) {
    // Nothing is pending in this context, so each read comes from the store that was just
    // overwritten.
    values->set("device_status", c.stored);
    std::int16_t got = 0;
    EXPECT_EQ(errorOf([&] { got = ctx->GetIntegerValue("device_status"); }), c.error) << c.label;
    if (c.error == 0) {
      EXPECT_EQ(got, c.expected) << c.label;
    }
  }
  // The error names the builtin as its source, and its description gives the variable, the stored
  // kind and the stored value.
  try {
    values->set("device_status", Value::String("x"));
    ctx->GetIntegerValue("device_status");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.source(), "IDDMethodContext.GetIntegerValue");
    EXPECT_EQ(e.description(), "the value of \"device_status\" is String \"x\", not a number");
  }
}

// The script's abort states are taken one per GetAbortState call, across every context of the run
// and in call order, whichever context asks. Once they run out, the state is 0. Starting a run
// replaces both the script and the position in it.
TEST_F(MethodContextTest, AbortStatesComeFromTheScriptAcrossTheRunThenZero) {
  componentModel->startRun(MethodScript{{1, -1}, {}, 0});
  auto outer = context("perform_master_reset");
  auto nested = context("perform_reset_configuration");
  std::int16_t state = 99;
  std::vector<std::int16_t> states;
  for (auto* ctx : {outer.get(), nested.get(), outer.get(), outer.get()}) {
    ctx->GetAbortState(state);
    states.push_back(state);
  }
  EXPECT_EQ(states, (std::vector<std::int16_t>{1, -1, 0, 0}));

  componentModel->startRun(MethodScript{});  // a new run starts from its own script
  context()->GetAbortState(state);
  EXPECT_EQ(state, 0);
}

// Each AbortMethods call builds a new list with new id objects from the script. An entry without a
// kind is a method, and the second entry carries its kind explicitly. Every context in the same
// run sees the same entries, and a new run with an empty script gives an empty list.
TEST_F(MethodContextTest, AbortListIsANewListOfTheScriptedEntriesEachTime) {
  componentModel->startRun(MethodScript{{}, {{"perform_reset_configuration"}, {"odd", 6}}, 0});
  auto ctx = context();
  const auto first = ctx->AbortMethods();
  const auto second = ctx->AbortMethods();
  EXPECT_NE(first, second);
  for (const auto& list : {first, second}) {
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Item(0)->Name(), "perform_reset_configuration");
    EXPECT_EQ(list->Item(0)->GetKind(), ItemKind::kMethod);  // the default kind
    EXPECT_EQ(list->Item(1)->Name(), "odd");
    EXPECT_EQ(list->Item(1)->GetKind(), ItemKind::kUnitRelation);
  }
  // In the log, method entries show only their name, and other kinds are prefixed with their kind.
  EXPECT_TRUE(logLines()[1].ends_with("[perform_reset_configuration, unit relation:odd]"))
      << logLines()[1];
  EXPECT_NE(first->Item(0), second->Item(0));
  EXPECT_EQ(context()->AbortMethods()->Count(), 2);
  componentModel->startRun(MethodScript{});
  EXPECT_EQ(context()->AbortMethods()->Count(), 0);
}

// The finder is called once for each send, with the command number. A match returns 0 and the
// matching name is recorded. An unknown number returns 1 and is logged as an unknown command, with
// no error raised.
TEST_F(MethodContextTest, SendCommandAsksTheFinderAndRecordsWhatTheNumberStandsFor) {
  std::vector<std::int16_t> asked;
  componentModel->setCommandFinder([&](std::int16_t number) -> std::optional<std::string> {
    asked.push_back(number);
    if (number == 42) return "perform_master_reset_42";
    return std::nullopt;
  });
  auto ctx = context("perform_master_reset");
  EXPECT_EQ(ctx->SendCommand(42), 0);
  EXPECT_EQ(ctx->SendCommand(99), 1);  // no command has it: recorded, no error
  EXPECT_EQ(asked, (std::vector<std::int16_t>{42, 99}));

  const auto& calls = componentModel->currentRun()->log->calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].command, "perform_master_reset_42");
  EXPECT_EQ(calls[2].command, std::nullopt);
  EXPECT_EQ(logLines()[2], "perform_master_reset: SendCommand(99) -> 1 [unknown command]");
}

// The script's third field, the status code, is written into byte 0, and the rest of the buffer
// stays zero. No finder is set, so the send itself returns 1.
TEST_F(MethodContextTest, SendCommandWithStatusWritesTheScriptedCodeIntoByteZero) {
  componentModel->startRun(MethodScript{{}, {}, 16});
  auto ctx = context("__ZEL__ResetCCFMethod");
  std::shared_ptr<IDDByteBuffer> status = rt::New<IDDByteBuffer>();
  status->SetLength(3);
  EXPECT_EQ(ctx->SendCommandWithStatus(38, status), 1);  // no finder: unknown command
  EXPECT_EQ(concrete<ByteBuffer>(status)->bytes(), (std::vector<std::uint8_t>{16, 0, 0}));

  std::shared_ptr<IDDByteBuffer> nothing;
  std::shared_ptr<IDDByteBuffer> empty = rt::New<IDDByteBuffer>();
  // A missing buffer raises kNothing. A zero-length buffer raises kOutOfRange because it has no
  // byte 0 to write.
  EXPECT_EQ(errorOf([&] { ctx->SendCommandWithStatus(38, nothing); }), errc::kNothing);
  EXPECT_EQ(errorOf([&] { ctx->SendCommandWithStatus(38, empty); }), errc::kOutOfRange);
}

// The log keeps every builtin in call order, tagged with the body that made it. Entry 7 is the
// second context's creation, and entry 8 is its assignment.
TEST_F(MethodContextTest, LogKeepsEveryBuiltinInOrderWithTheBodyThatCalledIt) {
  auto ctx = context("__ZEL__ResetCCFMethod");
  EXPECT_TRUE(use<IDDMethodContextEx>(ctx));
  ctx->SetAllHandlingA(0);
  ctx->SetAllHandlingB(0);
  ctx->SetMaskHandlingA(255, 0);
  ctx->SetMaskHandlingB(255, 0);
  ctx->ReportResponseCode(38, 16);
  std::int16_t state = 0;
  ctx->GetAbortState(state);
  context("perform_reset_configuration")->AssignFloat("x", 0.5);

  const auto lines = logLines();
  ASSERT_EQ(lines.size(), 9u);
  // Only the prefix is compared, because the text after '#' is the new context's serial.
  EXPECT_EQ(lines[0].rfind("__ZEL__ResetCCFMethod: CreateMethodContext(Nothing, "
                           "\"__ZEL__ResetCCFMethod\") -> #",
                           0),
            0u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 7),
            (std::vector<std::string>{
                "__ZEL__ResetCCFMethod: SetAllHandlingA(0)",
                "__ZEL__ResetCCFMethod: SetAllHandlingB(0)",
                "__ZEL__ResetCCFMethod: SetMaskHandlingA(255, 0)",
                "__ZEL__ResetCCFMethod: SetMaskHandlingB(255, 0)",
                "__ZEL__ResetCCFMethod: ReportResponseCode(38, 16)",
                "__ZEL__ResetCCFMethod: GetAbortState() -> 0",
            }));
  EXPECT_EQ(lines[8], "perform_reset_configuration: AssignFloat(\"x\", 0.5) -> True");
}

}  // namespace
}  // namespace dd::host::test
