// How variable builders talk to the host, seen in the recorded calls: fresh descriptors,
// a type read before every type call, flags cleared before they are set, copied entries
// resolved anew per entry, and the same result however often and through whichever
// operation a variable is built.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "LoadedComponent.hpp"
#include "VariableState.hpp"
#include "hostmodel/ItemKind.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::testing {
namespace {

class VariableBuildTest : public PreparedComponentTest {
 protected:
  // ComputeVarAttrs (or ComputeVarType) straight through the data model: unlike
  // ReferenceHost::buildVariable, nothing of the host object is emptied first.
  void compute(std::string_view name, bool typeOperation = false) {
    std::shared_ptr<IDDVariable> object = host().variable(name);
    std::string nameCopy(name);
    auto& model = *host().dataModel();
    if (typeOperation) {
      model.ComputeVarType(host().kernel(), host().componentModel(), nameCopy, object);
    } else {
      model.ComputeVarAttrs(host().kernel(), host().componentModel(), nameCopy, object);
    }
  }

  // The calls one build makes, serials blanked (the data model's own operation is not
  // among them: it is called here, not through the host).
  std::vector<std::string> callsOf(std::string_view name, bool typeOperation = false) {
    host().recorder().clear();
    host().recorder().setEnabled(true);
    compute(name, typeOperation);
    host().recorder().setEnabled(false);
    return callLines(host().recorder());
  }

  std::vector<std::string> variableNames() { return host().registry().names(ItemKind::kVariable); }
};

TEST_F(VariableBuildTest, BuildingTwiceLeavesTheSameState) {
  host().values().set("sensor_value", Value::Double(0.05));
  for (const auto& name : variableNames()) {
    compute(name);
    const std::string once = stateOf(*host().variable(name));
    compute(name);
    EXPECT_EQ(stateOf(*host().variable(name)), once) << name;
  }
}

TEST_F(VariableBuildTest, ComputeVarTypeLeavesTheObjectAsComputeVarAttrsDoes) {
  for (const auto& name : variableNames()) {
    const auto attributes = callsOf(name);
    const std::string afterAttributes = stateOf(*host().variable(name));
    EXPECT_EQ(callsOf(name, true), attributes) << name;
    EXPECT_EQ(stateOf(*host().variable(name)), afterAttributes) << name;
  }
}

// Every call on a type descriptor comes right after the IDDVariable.Type call that handed
// out that descriptor: the builders keep no descriptor between calls.
TEST_F(VariableBuildTest, EveryTypeCallReadsTheTypeRightBefore) {
  for (const auto& name : variableNames()) {
    host().recorder().clear();
    host().recorder().setEnabled(true);
    compute(name);
    host().recorder().setEnabled(false);
    const auto& calls = host().recorder().calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (!calls[i].operation.starts_with("IDDVarType.")) continue;
      ASSERT_GT(i, 0u);
      const auto& before = calls[i - 1];
      EXPECT_EQ(before.operation, "IDDVariable.Type") << name << ": " << host::format(calls[i]);
      EXPECT_EQ(before.result, "#" + std::to_string(calls[i].serial)) << name;
    }
  }
}

// FLOAT and INTEGER get a new descriptor on every build, FLOAT never a size; every other
// type keeps its descriptor and always gets a size.
TEST_F(VariableBuildTest, FreshDescriptorsAndSizesFollowTheTypeCode) {
  std::size_t floats = 0;
  for (const auto& name : variableNames()) {
    compute(name);
    const auto first = host().variable(name)->type();
    const auto calls = callsOf(name);
    const auto second = host().variable(name)->type();
    if (!second->code()) continue;  // an item without builder
    const std::int32_t code = *second->code();
    const bool fresh = code == 0 || code == 2;
    EXPECT_EQ(first != second, fresh) << name;
    EXPECT_EQ(countLines(calls, "IDDVariable.SetType("), fresh ? 1u : 0u) << name;
    if (code == 0) {
      ++floats;
      EXPECT_EQ(countLines(calls, "IDDVarType.SetSize("), 0u) << name;
      EXPECT_FALSE(second->size()) << name;
    } else {
      EXPECT_EQ(countLines(calls, "IDDVarType.SetSize("), 1u) << name;
      EXPECT_TRUE(second->size()) << name;
    }
  }
  EXPECT_GE(floats, 11u) << "the universal FLOAT variables were among them";
}

// Where the description gives no handling the builder leaves the flags alone: not even a
// clearing call.
TEST_F(VariableBuildTest, NoHandlingCallWhereTheDescriptionGivesNone) {
  for (const std::string_view name :
       {"tag", "response_code", "descriptor", "message", "date", "variable_array_index",
        "__ZEL__LASTCOMMUNICATIONSTATUS", "__ZEL__DynAvailTime", "__ZEL__StaticAvailTime",
        "__ZEL__RefreshOnConnect", "__ZEL__InterfaceVersion", "units_code", "flag_assignment"}) {
    const auto calls = callsOf(name);
    EXPECT_FALSE(calls.empty()) << name << " was built";
    EXPECT_EQ(countLines(calls, "SetHandling"), 0u) << name;
  }
}

TEST_F(VariableBuildTest, HandlingIsClearedAndThenSwitchedOnReadBeforeWrite) {
  struct Case {
    std::string_view name;
    std::vector<std::string> handling;
  };
  const std::vector<Case> cases = {
      {"input_upper_value",
       {"SetHandling(0, False)", "SetHandling(1, False)", "SetHandling(1, True)",
        "SetHandling(0, True)"}},
      {"sensor_units", {"SetHandling(0, False)", "SetHandling(1, False)", "SetHandling(1, True)"}},
      {"polling_address",
       {"SetHandling(0, False)", "SetHandling(1, False)", "SetHandling(0, True)"}},
  };
  for (const auto& [name, expected] : cases) {
    std::vector<std::string> handling;
    for (const auto& line : callsOf(name)) {
      const auto at = line.find("SetHandling");
      if (at != std::string::npos) handling.push_back(line.substr(at));
    }
    EXPECT_EQ(handling, expected) << name;
  }
}

TEST_F(VariableBuildTest, ClassFlagsAreClearedInAscendingOrderThenSetInTheDescriptionsOrder) {
  const auto calls = callsOf("response_code");
  std::vector<std::string> classCalls;
  for (const auto& line : calls) {
    if (line.find("IDDVarClass.") != std::string::npos ||
        line.find("IDDVariable.Class") != std::string::npos) {
      classCalls.push_back(line.substr(line.find("IDD")));
    }
  }
  std::vector<std::string> expected = {"IDDVariable.Class() -> #"};
  for (int i = 0; i <= 12; ++i)
    expected.push_back("IDDVarClass.Set(" + std::to_string(i) + ", False)");
  expected.push_back("IDDVarClass.Set(12, True)");
  expected.push_back("IDDVarClass.Set(10, True)");
  EXPECT_EQ(classCalls, expected);
}

// The whole call sequence of one arithmetic variable: defaults first, then its own maximum
// and edit format, its handling after its type.
TEST_F(VariableBuildTest, FinalAssemblyNumberCallsInOrder) {
  auto calls = callsOf("final_assembly_number");
  // After label, help and class:
  const auto typeStart = std::find(calls.begin(), calls.end(), "# IDDVariable.Type() -> #");
  ASSERT_NE(typeStart, calls.end());
  const std::vector<std::string> tail(typeStart, calls.end());
  const std::vector<std::string> expected = {
      "# IDDVariable.Type() -> #",           "# IDDVarType.SetCode(3)",
      "# IDDVariable.Type() -> #",           "# IDDVarType.SetSize(3)",
      "# IDDVariable.Type() -> #",           "# IDDVarType.SetScalingFactor(Integer 1)",
      "# IDDVariable.Type() -> #",           "# IDDVarType.SetDisplayFormat(\"%G\")",
      "# IDDVariable.Type() -> #",           "# IDDVarType.SetEditFormat(\"%G\")",
      "# IDDVariable.Type() -> #",           "# IDDVarType.SetRangeCount(0)",
      "# IDDVariable.Type() -> #",           "# IDDVarType.SetMaxValue(0, Long 16777215)",
      "# IDDVariable.Type() -> #",           "# IDDVarType.SetEditFormat(\"8u\")",
      "# IDDVariable.SetHandling(0, False)", "# IDDVariable.SetHandling(1, False)",
      "# IDDVariable.SetHandling(1, True)",  "# IDDVariable.SetHandling(0, True)",
  };
  EXPECT_EQ(tail, expected);
}

TEST_F(VariableBuildTest, RangeBoundsComeMinimumFirstAfterTheDefaults) {
  const auto calls = callsOf("request_preambles");
  const auto at = [&](std::string_view text) {
    return std::find_if(calls.begin(), calls.end(),
                        [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
           calls.begin();
  };
  EXPECT_LT(at("SetRangeCount(0)"), at("SetMinValue(0, Integer 2)"));
  EXPECT_LT(at("SetMinValue(0, Integer 2)"), at("SetMaxValue(0, Integer 20)"));
  EXPECT_LT(at("SetMaxValue(0, Integer 20)"), static_cast<std::ptrdiff_t>(calls.size()));
}

// Each copied entry resolves its code table anew: one new id, one kernel lookup and one
// entry read per entry, nothing kept from the entry before.
TEST_F(VariableBuildTest, CopiedEntriesResolveTheirSourceOncePerEntry) {
  struct Case {
    std::string_view variable;
    std::string_view source;
    std::size_t entries;
  };
  const Case cases[] = {
      {"prime_unit", "units_code", 5},
      {"sensor2_digital_units", "units_code", 5},
      {"sensor_units", "units_code", 139},
      {"input_units", "units_code", 17},
      {"physical_signaling_code", "physical_signaling_codes", 3},
      {"write_protect", "write_protect_code", 6},
      {"analog_alarm_code", "alarm_selection_code", 7},
      {"private_label_distributor", "company_identification_code", 79},
      {"input_transfer_function", "transfer_function_code", 1},
      {"device_flags", "flag_assignment", 3},
  };
  for (const auto& [variable, source, entries] : cases) {
    const auto calls = callsOf(variable);
    const std::string init = "IDDItemId.Init(\"" + std::string(source) + "\", 0)";
    EXPECT_EQ(countLines(calls, init), entries) << variable;
    EXPECT_EQ(countLines(calls, "IDDKernel.GetVariable("), entries) << variable;
    EXPECT_EQ(countLines(calls, "IDDReference.Variable()"), entries) << variable;
    EXPECT_EQ(countLines(calls, "IDDVarType.Enumeration("), entries) << variable;
    EXPECT_EQ(countLines(calls, "IDDEnumValue.Description()"), entries) << variable;
  }
}

TEST_F(VariableBuildTest, ACopiedEntryIsBuiltInTheDescribedOrder) {
  const auto calls = callsOf("prime_unit");
  const auto first = std::find(calls.begin(), calls.end(), "new DDEnumValue -> #");
  ASSERT_NE(first, calls.end());
  const std::vector<std::string> entry(first, first + 15);
  const std::vector<std::string> expected = {
      "new DDEnumValue -> #",
      "# IDDEnumValue.SetValue(59)",
      "new DDItemId -> #",
      "# IDDItemId.Init(\"units_code\", 0)",
      "# IDDKernel.GetVariable(#) -> #",
      "# IDDVariable.Reference() -> #",
      "# IDDReference.Variable() -> #",
      "# IDDVariable.Type() -> #",
      "# IDDVarType.Enumeration(59) -> #",
      "# IDDEnumValue.Description() -> \"pH|kt|.b.pH.e.\"",
      "# IDDEnumValue.SetDescription(\"pH|kt|.b.pH.e.\")",
      "# IDDEnumValue.SetHelp(\"\")",
      "# IDDVariable.Type() -> #",
      "# IDDVarType.SetEnumeration(59, #)",
      "new DDEnumValue -> #",
  };
  EXPECT_EQ(entry, expected);
}

// A copied description is the one the code table holds at the time of the build.
TEST_F(VariableBuildTest, CopiedEntriesFollowTheCodeTableAsItIsNow) {
  auto replacement = rt::New<IDDEnumValue>();
  replacement->SetValue(59);
  replacement->SetDescription("pH units|de|pH-Einheiten");
  replacement->SetHelp("a help the copy does not take");
  host().variable("units_code")->type()->SetEnumeration(59, replacement);

  const auto entry = host().buildVariable("prime_unit")->type()->enumeration(59);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->description(), "pH units|de|pH-Einheiten");
  EXPECT_EQ(entry->help(), "");
}

// A code table without the copied value fails the build with the host's error, and the
// variable keeps what was set before the failing entry.
TEST_F(VariableBuildTest, AMissingSourceEntryFailsTheBuildAndKeepsWhatWasSet) {
  host().variable("units_code")->SetType(rt::New<IDDVarType>());
  EXPECT_THROW(host().buildVariable("prime_unit"), Error);
  const auto prime = host().variable("prime_unit");
  EXPECT_EQ(prime->label(), "Unit PV|de|Einheit PV");
  EXPECT_EQ(prime->type()->code(), 4);
  EXPECT_EQ(prime->type()->enumBound(), 59);
  EXPECT_TRUE(prime->type()->enumerations().empty());
}

TEST_F(VariableBuildTest, DeviceFlagsCopyTheirBitsWithoutStatusClass) {
  const auto flags = host().buildVariable("device_flags");
  const auto table = host().variable("flag_assignment");
  ASSERT_EQ(flags->type()->bitEnumerations().size(), 3u);
  for (const auto& [mask, bit] : flags->type()->bitEnumerations()) {
    EXPECT_EQ(bit->mask(), mask);
    EXPECT_EQ(bit->description(), table->type()->enumeration(mask)->description()) << mask;
    EXPECT_EQ(bit->help(), "") << mask;
    EXPECT_FALSE(bit->actions()) << mask;
    EXPECT_FALSE(bit->varClass()) << mask;
    EXPECT_FALSE(bit->statusClass()) << mask;
  }
}

TEST_F(VariableBuildTest, TheIndexTypeOffersTheArraysCurrentElementIndexes) {
  const auto indexValues = [&] {
    std::vector<Value> values;
    for (const auto& v :
         host().buildVariable("variable_array_index")->type()->indexValues()->entries())
      values.push_back(v);
    return values;
  };
  const auto array = host().itemArray("variable_array");
  std::vector<Value> elements;
  for (const auto& e : array->elements()->entries())
    elements.push_back(Value::Integer(static_cast<std::int16_t>(*e->index())));
  ASSERT_EQ(elements.size(), 44u);
  EXPECT_EQ(indexValues(), elements) << "in element order, as 16-bit integers";
  EXPECT_EQ(host().variable("variable_array_index")->type()->indexedArray(),
            std::static_pointer_cast<IObject>(array));

  // The host changes the array; the next build follows it.
  auto list = rt::New<IDDArrayElementList>();
  for (const std::int32_t index : {7, 3}) {
    auto element = rt::New<IDDArrayElement>();
    element->Index(index);
    list->Add(element, 0, 0);
  }
  array->SetElements(list);
  EXPECT_EQ(indexValues(), (std::vector<Value>{Value::Integer(7), Value::Integer(3)}));
}

TEST_F(VariableBuildTest, TheLoggingLocationMarksItselfValidFirst) {
  const auto location = host().variable("__ZEL__FDTLogingLocation");
  location->SetValid(kFalse);
  const auto calls = callsOf("__ZEL__FDTLogingLocation");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "# IDDVariable.SetValid(True)");

  location->SetValid(kFalse);
  EXPECT_TRUE(host().variableValidity("__ZEL__FDTLogingLocation"));
  EXPECT_TRUE(location->valid());
}

TEST_F(VariableBuildTest, OtherValidityBuildersLeaveTheVariableAsItIs) {
  for (const std::string_view name :
       {"tag", "sensor_value", "response_code", "__ZEL__InterfaceVersion", "units_code"}) {
    host().variable(name)->SetValid(kFalse);
    EXPECT_FALSE(host().variableValidity(name)) << name;
    host().variable(name)->SetValid(kTrue);
    EXPECT_TRUE(host().variableValidity(name)) << name;
  }
}

}  // namespace
}  // namespace dd::testing
