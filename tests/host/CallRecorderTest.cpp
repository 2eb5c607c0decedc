// The call recorder: what it records, the lines it formats, and display texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "HostTestSupport.hpp"
#include "host/DisplayText.hpp"
#include "hostmodel/Variable.hpp"

namespace dd::host::test {
namespace {

// lines() formats every recorded call in the order the recorder holds them, so tests compare whole
// traces as strings.
class CallRecorderTest : public HostClassesFixture {
 protected:
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& call : recorder->calls()) out.push_back(format(call));
    return out;
  }
};

// Serials go to every object as it is made, including ones made inside another. The variable
// brings its class #3 and type #4, so Reference returns #5 and the next new list is #6. Strings
// are quoted with escaped quotes and newlines. A call that throws is recorded with "raised" and
// the error's message instead of a result.
TEST_F(CallRecorderTest, FormatsAShortBuildAsTheTraceShowsIt) {
  recorder->setEnabled(true);
  auto id = rt::New<IDDItemId>();
  id->Init("units_code", 0);
  auto variable = rt::New<IDDVariable>();  // #2, with its class #3 and type #4
  variable->SetId(id);
  variable->Reference();
  variable->SetHandling(1, kTrue);
  variable->Label("a \"b\"\n");
  variable->Type()->SetMinValue(0, Value::Double(0.05));
  variable->Valid();
  variable->Value();
  auto list = rt::New<IDDItemIdList>();
  EXPECT_THROW(list->Item(3), Error);

  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "new DDItemId -> #1",
                         "#1 IDDItemId.Init(\"units_code\", 0)",
                         "new DDVariable -> #2",
                         "#2 IDDVariable.SetId(#1)",
                         "#2 IDDVariable.Reference() -> #5",
                         "#2 IDDVariable.SetHandling(1, True)",
                         "#2 IDDVariable.Label(\"a \\\"b\\\"\\n\")",
                         "#2 IDDVariable.Type() -> #4",
                         "#4 IDDVarType.SetMinValue(0, Double 0.05)",
                         "#2 IDDVariable.Valid() -> True",
                         "#2 IDDVariable.Value() -> Empty",
                         "new DDItemIdList -> #6",
                         "#6 IDDItemIdList.Item(3) raised \"IDDItemIdList.Item: index 3 is out of "
                         "range: there are none\"",
                     }));
  // Entry 1 is the Init call. Its sequence is 2 because the creation before it was 1, and it ran
  // on object #1. Arguments are stored already as display texts, and a call that returns nothing
  // has no result.
  const auto& first = recorder->calls()[1];
  EXPECT_EQ(first.sequence, 2u);
  EXPECT_EQ(first.serial, 1u);
  EXPECT_EQ(first.className, "DDItemId");
  EXPECT_EQ(first.operation, "IDDItemId.Init");
  EXPECT_EQ(first.arguments, (std::vector<std::string>{"\"units_code\"", "0"}));
  EXPECT_EQ(first.result, std::nullopt);
}

// Creation takes a serial even while recording is off, so the first object used #1 and the
// recorded one is #2. Name after disabling leaves no line.
TEST_F(CallRecorderTest, RecordsNothingWhileOffButSerialsGoOnCounting) {
  auto quiet = rt::New<IDDItemId>();  // #1
  quiet->Init("tag", 0);
  EXPECT_TRUE(recorder->calls().empty());

  recorder->setEnabled(true);
  auto heard = rt::New<IDDItemId>();  // #2
  heard->Init("pv", 9);
  recorder->setEnabled(false);
  heard->Name();
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"new DDItemId -> #2", "#2 IDDItemId.Init(\"pv\", 9)"}));
}

// After clear, both counters continue. The first new and Init used sequences 1 and 2, so the next
// record is sequence 3 on object #2.
TEST_F(CallRecorderTest, ClearingForgetsRecordsButNotTheCount) {
  recorder->setEnabled(true);
  rt::New<IDDItemId>()->Init("a", 0);
  recorder->clear();
  rt::New<IDDItemId>()->Init("b", 0);
  ASSERT_EQ(recorder->calls().size(), 2u);
  EXPECT_EQ(recorder->calls()[0].sequence, 3u);
  EXPECT_EQ(format(recorder->calls()[1]), "#2 IDDItemId.Init(\"b\", 0)");
}

// Fault injection: host calls of the kinds the plug-in makes, each on objects made before
// arming, so that any one can fail without the others depending on it.
class FaultInjectionTest : public CallRecorderTest {
 protected:
  // source is the error source the recorder names when this step's host call is the one made to
  // fail.
  struct Step {
    std::string source;
    std::function<void()> call;
  };

  // These are made when the fixture is built, before any arming, so their creation never enters
  // the host-call count.
  std::shared_ptr<IDDItemId> id = newId("tag", 0);
  std::shared_ptr<IDDItemIdList> list = rt::New<IDDItemIdList>();
  // The five steps mix creations and calls on the objects above, each being exactly one host call.
  // A round of runSteps therefore adds five to the count.
  const std::vector<Step> steps = {
      {"new ZELHartTypes.DDItemId", [] { rt::New<IDDItemId>(); }},
      {"IDDItemId.Name", [this] { id->Name(); }},
      {"IDDItemIdList.Add", [this] { list->Add(id, 0, 0); }},
      {"IDDItemIdList.Count", [this] { list->Count(); }},
      {"new ZELHartTypes.DDVariable", [] { rt::New<IDDVariable>(); }},
  };

  // Runs every step once; answers the index of each step that raised, with its error.
  std::vector<std::pair<std::size_t, Error>> runSteps() const {
    // Only Error is caught. Any other exception leaves the loop and fails the test.
    std::vector<std::pair<std::size_t, Error>> raised;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      try {
        steps[i].call();
      } catch (const Error& e) {
        raised.emplace_back(i, e);
      }
    }
    return raised;
  }

  // Counts the entries in the list behind the interface, to see whether an Add took effect.
  std::size_t listed() const { return concrete<ItemIdList>(list)->entries().size(); }
};

// Armed at zero, the recorder counts but never fails. Two rounds of five steps make ten.
TEST_F(FaultInjectionTest, ArmedAtZeroCountsEveryHostCallAndFailsNone) {
  EXPECT_FALSE(recorder->countingHostCalls());
  recorder->armFault(0);
  EXPECT_TRUE(recorder->countingHostCalls());
  EXPECT_TRUE(runSteps().empty());
  EXPECT_TRUE(runSteps().empty());
  EXPECT_EQ(recorder->hostCallsCounted(), 2 * steps.size());
}

// Each pass re-arms, which restarts the count, so counted call number failAt is the step at index
// failAt - 1. For failAt 3 the number is 0x80041003 and the Add step raises. The list keeps
// growing across passes, hence listedBefore.
TEST_F(FaultInjectionTest, TheNthCallRaisesTheFaultOnceInsteadOfRunning) {
  for (std::uint64_t failAt = 1; failAt <= steps.size(); ++failAt) {
    const Step& failing = steps[failAt - 1];
    SCOPED_TRACE(failing.source);
    const auto number = static_cast<std::int32_t>(0x80041000u + failAt);
    const std::string description = "broken at " + std::to_string(failAt);
    const std::size_t listedBefore = listed();
    recorder->armFault(failAt, {number, description});

    const auto raised = runSteps();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, failAt - 1);
    EXPECT_EQ(raised[0].second.number(), number);
    EXPECT_EQ(raised[0].second.source(), failing.source);
    EXPECT_EQ(raised[0].second.description(), description);
    // The fault fires once. The second round runs every step, and counting goes on through it.
    EXPECT_TRUE(runSteps().empty()) << "the fault was raised again";
    EXPECT_EQ(recorder->hostCallsCounted(), 2 * steps.size());
    // A failing Add adds nothing; the Add of the second round does.
    EXPECT_EQ(listed() - listedBefore, failing.source == "IDDItemIdList.Add" ? 1u : 2u);
  }
}

// The fixture's id and list hold #1 and #2, so before is #3. The failed creation takes no serial
// and leaves no line, so after is #4.
TEST_F(FaultInjectionTest, AFailingCreationMakesNoObject) {
  recorder->setEnabled(true);
  const auto before = rt::New<IDDItemId>();
  recorder->armFault(1);
  EXPECT_THROW(rt::New<IDDItemId>(), Error);
  const auto after = rt::New<IDDItemId>();
  EXPECT_EQ(concrete<ItemId>(after)->serial(), concrete<ItemId>(before)->serial() + 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"new DDItemId -> #3", "new DDItemId -> #4"}));
}

// traced wraps a data-model operation. The operation itself is not a host call, so the first
// leaves the count at zero. Name inside the second is host call 1, so it fails, and its error
// passes out of traced unchanged.
TEST_F(FaultInjectionTest, CallsIntoTheDataModelAreNotCountedButHostCallsInsideThemAre) {
  recorder->armFault(1, {errc::kFailed, "host gone"});
  EXPECT_NO_THROW(traced(*recorder, 0, "DDDataModel", "IDDDataModel", "InitVariables", [] {}));
  EXPECT_EQ(recorder->hostCallsCounted(), 0u);
  try {
    traced(*recorder, 0, "DDDataModel", "IDDDataModel", "InitMenus", [this] { id->Name(); });
    FAIL() << "the host call inside the data model's operation did not fail";
  } catch (const Error& e) {
    EXPECT_EQ(e.source(), "IDDItemId.Name");
    EXPECT_EQ(e.description(), "host gone");
  }
  EXPECT_EQ(recorder->hostCallsCounted(), 1u);
}

// Armed at 2, the first Name is call 1 and runs. Disarming freezes the count at 1 and stops
// failing. Re-arming restarts at zero, so the next call is number 1 and raises.
TEST_F(FaultInjectionTest, DisarmingStopsCountingAndFailingAndArmingCountsAfresh) {
  recorder->armFault(2);
  id->Name();
  recorder->disarmFault();
  EXPECT_FALSE(recorder->countingHostCalls());
  EXPECT_TRUE(runSteps().empty());
  EXPECT_EQ(recorder->hostCallsCounted(), 1u);

  recorder->armFault(1);
  EXPECT_EQ(recorder->hostCallsCounted(), 0u);
  EXPECT_THROW(id->Name(), Error);
}

// Values show their kind name before the value. Plain numbers show bare. AsBoolean shows True or
// False, adding the raw number when it is neither constant. Strings are quoted, with C-style
// escapes and \x escapes for other control bytes. An empty pointer shows "Nothing".
TEST(DisplayText, ShowsEachKindAsTheTraceReadsIt) {
  struct Case {
    std::string shown;
    std::string expected;
  };
  const Case cases[] = {
      {displayText(Value()), "Empty"},
      {displayText(Value::Null()), "Null"},
      {displayText(Value::Byte(255)), "Byte 255"},
      {displayText(Value::Integer(-5)), "Integer -5"},
      {displayText(Value::Long(16777215)), "Long 16777215"},
      {displayText(Value::Single(0.1f)), "Single 0.1"},
      {displayText(Value::Double(0.05)), "Double 0.05"},
      {displayText(Value::Double(1e20)), "Double 1e+20"},
      {displayText(Value::String("x")), "String \"x\""},
      {displayText(Value::Bool(true)), "Boolean True"},
      {displayText(AsBoolean{kTrue}), "True"},
      {displayText(AsBoolean{kFalse}), "False"},
      {displayText(AsBoolean{1}), "True (1)"},
      {displayText(std::int16_t{-32768}), "-32768"},
      {displayText(std::uint8_t{200}), "200"},
      {displayText(0.0), "0"},
      {displayText(std::numeric_limits<double>::quiet_NaN()), "nan"},
      {displayText(std::string_view("tab\there")), "\"tab\\there\""},
      {displayText(std::string("back\\slash \r\x01")), "\"back\\\\slash \\r\\x01\""},
      {displayText("Gerätestatus"), "\"Gerätestatus\""},  // UTF-8 passes unchanged
      {displayText(std::shared_ptr<IObject>()), "Nothing"},
  };
  // Every text was computed when the array was built; here each is only compared.
  for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

// The single assignSerial call takes serial 1, so the ItemId made next is #2. It shows the same
// through its interface pointer.
TEST(DisplayText, NamesObjectsByTheirSerial) {
  auto recorder = std::make_shared<CallRecorder>();
  recorder->assignSerial();
  const auto id = std::make_shared<ItemId>(recorder, "tag", 0);
  EXPECT_EQ(displayText(id), "#2");
  EXPECT_EQ(displayText(std::shared_ptr<IDDItemId>(id)), "#2");

  // An IObject that is none of the recorder's classes has no serial and shows as "(foreign
  // object)".
  class Foreign final : public IObject {};
  EXPECT_EQ(displayText(std::make_shared<Foreign>()), "(foreign object)");
}

}  // namespace
}  // namespace dd::host::test
