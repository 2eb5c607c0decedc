// The attributes of device-specific variables that follow the values the host holds: the
// limit thresholds' ranges by their contact's unit, the zero points' display formats by
// their channel's unit, the programs of dravActiveProg by the edition, and the handling of
// header_status. Each read goes through the kernel anew, which the recorded calls show.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "HostReadings.hpp"
#include "LoadedComponent.hpp"

namespace dd::testing {
namespace {

// One unit value a contact may hold, and the single range pair (pair 0) a threshold should get for
// it; the label names the gtest case.
struct UnitRangeCase {
  std::string_view label;
  Value unit;
  Value minimum;
  Value maximum;
};

// Lets gtest print the case by its label instead of dumping its bytes.
void PrintTo(const UnitRangeCase& c, std::ostream* out) {
  *out << c.label;
}

// Any unit other than pH, mV, degC or degF falls back to 0 to 9999.9, and so does an empty or null
// value; the byte and long forms expect the same range as the plain integer, so the unit is
// matched by number, whatever the value's kind.
const UnitRangeCase kUnitRanges[] = {
    {"pH", Value::Integer(59), Value::Integer(-2), Value::Integer(16)},
    {"mV", Value::Integer(36), Value::Integer(-1500), Value::Integer(1500)},
    {"degC", Value::Integer(32), Value::Integer(-35), Value::Integer(250)},
    {"degF", Value::Integer(33), Value::Integer(-50), Value::Integer(300)},
    // Percent is one of the units a contact offers, yet has no range of its own.
    {"percent", Value::Integer(57), Value::Integer(0), Value::Double(9999.9)},
    {"unlisted", Value::Integer(40), Value::Integer(0), Value::Double(9999.9)},
    // The unit as the device sends it, one byte; and as a 32-bit number.
    {"pHAsByte", Value::Byte(59), Value::Integer(-2), Value::Integer(16)},
    {"mVAsLong", Value::Long(36), Value::Integer(-1500), Value::Integer(1500)},
    {"Empty", Value(), Value::Integer(0), Value::Double(9999.9)},
    {"Null", Value::Null(), Value::Integer(0), Value::Double(9999.9)},
};

// Pairs a threshold with the unit variable of its contact, e.g. lc3OnThreshold with unitLC3.
struct ThresholdOf {
  std::string_view threshold;
  std::string_view unit;
};

void PrintTo(const ThresholdOf& t, std::ostream* out) {
  *out << t.threshold;
}

// Three of the fifteen thresholds, one of each kind, on contacts 1, 3 and 5;
// EachThresholdReadsItsOwnContactsUnit covers all fifteen.
const ThresholdOf kSomeThresholds[] = {
    {"lc1AlarmThreshold", "unitLC1"},
    {"lc3OnThreshold", "unitLC3"},
    {"lc5OffThreshold", "unitLC5"},
};

class ThresholdRangeTest
    : public PreparedComponentTest,
      public ::testing::WithParamInterface<std::tuple<ThresholdOf, UnitRangeCase>> {};

TEST_P(ThresholdRangeTest, FollowsTheUnitOfItsContact) {
  const auto& [of, c] = GetParam();
  // Only this threshold's unit is set here.
  host().values().set(of.unit, c.unit);
  const auto type = host().buildVariable(of.threshold)->type();
  // Each expected map holds exactly one pair, keyed 0, so an extra pair or a missing bound fails;
  // for degF, for example, the minimum map must be {0: -50}.
  EXPECT_EQ(type->minValues(), (std::map<std::int32_t, Value>{{0, c.minimum}}));
  EXPECT_EQ(type->maxValues(), (std::map<std::int32_t, Value>{{0, c.maximum}}));
  // Expected to stay 0 even though pair 0 holds both bounds.
  EXPECT_EQ(type->rangeCount(), 0);
}

// Combine crosses every threshold with every unit case (3 × 10 = 30 tests); the name joins the two
// with an underscore, e.g. lc3OnThreshold_pHAsByte, because gtest accepts only letters, digits and
// underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(Units, ThresholdRangeTest,
                         ::testing::Combine(::testing::ValuesIn(kSomeThresholds),
                                            ::testing::ValuesIn(kUnitRanges)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).threshold) + "_" +
                                  std::string(std::get<1>(test.param).label);
                         });

// Each of the fifteen thresholds reads its own contact's unit and no other: only its own
// contact measures in pH, the four others in mV.
TEST_F(PreparedComponentTest, EachThresholdReadsItsOwnContactsUnit) {
  for (const std::string k : {"1", "2", "3", "4", "5"}) {
    for (const std::string other : {"1", "2", "3", "4", "5"}) {
      // All five units are rewritten in each round, so the single pH contact moves from round to
      // round: a threshold that read any other contact's unit would get the mV range, -1500 to
      // 1500, and fail the -2 to 16 check.
      host().values().set("unitLC" + other, Value::Integer(other == k ? 59 : 36));
    }
    for (const std::string kind : {"Alarm", "Off", "On"}) {
      // e.g. k "2" with kind "Off" gives lc2OffThreshold.
      const std::string name = "lc" + k + kind + "Threshold";
      const auto type = host().buildVariable(name)->type();
      EXPECT_EQ(type->minValue(0), Value::Integer(-2)) << name;
      EXPECT_EQ(type->maxValue(0), Value::Integer(16)) << name;
    }
  }
}

// The unit is read twice, once for each bound, each time through a new id; and the
// bounds come after the formats.
TEST_F(PreparedComponentTest, AThresholdReadsItsUnitOnceForEachBound) {
  // 32 is degC in kUnitRanges, the range -35 to 250.
  host().values().set("unitLC1", Value::Integer(32));
  // Recording starts after the set, so only the calls made by the build are seen.
  host().recorder().setEnabled(true);
  host().buildVariable("lc1AlarmThreshold");
  EXPECT_EQ(lookupsOf(host().recorder(), "unitLC1"), 2);
  // Neither the other contacts' units nor setpointunit may be looked up at all.
  for (const char* other : {"unitLC2", "unitLC3", "unitLC4", "unitLC5", "setpointunit"}) {
    EXPECT_EQ(lookupsOf(host().recorder(), other), 0) << other;
  }
  // Keeps only these four operations, so that other recorded calls do not disturb the order check.
  std::vector<std::string> order;
  for (const auto& call : host().recorder().calls()) {
    if (call.operation == "IDDVarType.SetEditFormat" ||
        call.operation == "IDDVarType.SetMinValue" || call.operation == "IDDVarType.SetMaxValue" ||
        call.operation == "IDDVariable.Value") {
      order.push_back(call.operation);
    }
  }
  // Both edit formats are set first; after that, each bound setter follows its own Value read, the
  // minimum after the first read of the unit and the maximum after the second.
  EXPECT_EQ(order, (std::vector<std::string>{"IDDVarType.SetEditFormat", "IDDVarType.SetEditFormat",
                                             "IDDVariable.Value", "IDDVarType.SetMinValue",
                                             "IDDVariable.Value", "IDDVarType.SetMaxValue"}));
}

// A change of the unit shows at the next build.
TEST_F(PreparedComponentTest, ARebuildFollowsAChangedUnit) {
  // 36 is mV, whose minimum is -1500.
  host().values().set("unitLC2", Value::Integer(36));
  EXPECT_EQ(host().buildVariable("lc2OffThreshold")->type()->minValue(0), Value::Integer(-1500));
  // 33 is degF; the same variable is built again on the same host, and the expected -50 to 300
  // shows that nothing of the first build's range is kept.
  host().values().set("unitLC2", Value::Integer(33));
  const auto type = host().buildVariable("lc2OffThreshold")->type();
  EXPECT_EQ(type->minValue(0), Value::Integer(-50));
  EXPECT_EQ(type->maxValue(0), Value::Integer(300));
}

class SetpointRangeTest : public PreparedComponentTest,
                          public ::testing::WithParamInterface<UnitRangeCase> {};

TEST_P(SetpointRangeTest, StaysFromMinusTwoToSixteen) {
  // Whatever setpointunit holds, the expected range is -2 to 16 and setpointunit is never looked
  // up.
  host().values().set("setpointunit", GetParam().unit);
  host().recorder().setEnabled(true);
  const auto type = host().buildVariable("setpoint")->type();
  EXPECT_EQ(type->minValues(), (std::map<std::int32_t, Value>{{0, Value::Integer(-2)}}));
  EXPECT_EQ(type->maxValues(), (std::map<std::int32_t, Value>{{0, Value::Integer(16)}}));
  EXPECT_EQ(lookupsOf(host().recorder(), "setpointunit"), 0);
}

INSTANTIATE_TEST_SUITE_P(Units, SetpointRangeTest, ::testing::ValuesIn(kUnitRanges),
                         [](const auto& test) { return std::string(test.param.label); });

// ownUnit goes to the zero point's own channel and otherUnit to the other channel; format is the
// expected display format.
struct ZeroPointCase {
  std::string_view label;
  Value ownUnit;
  Value otherUnit;
  std::string_view format;
};

void PrintTo(const ZeroPointCase& c, std::ostream* out) {
  *out << c.label;
}

class ZeroPointFormatTest : public PreparedComponentTest,
                            public ::testing::WithParamInterface<std::tuple<int, ZeroPointCase>> {};

TEST_P(ZeroPointFormatTest, FollowsItsOwnChannelsUnitOnly) {
  const auto& [channel, c] = GetParam();
  const std::string own = std::to_string(channel);
  // With only channels 1 and 2, the other channel is 2 for channel 1 and 1 for channel 2.
  const std::string other = channel == 1 ? "2" : "1";
  host().values().set("zeroPointUnitCH" + own, c.ownUnit);
  host().values().set("zeroPointUnitCH" + other, c.otherUnit);
  host().recorder().setEnabled(true);
  const auto type = host().buildVariable("zeroPointCH" + own)->type();
  EXPECT_EQ(type->displayFormat(), std::string(c.format));
  // The edit format is %G in every case; only the display format depends on the unit.
  EXPECT_EQ(type->editFormat(), "%G");
  // One lookup of the own channel's unit and none of the other's, so in pHBeside_pH the other
  // channel's pH cannot be what yields 6.2f.
  EXPECT_EQ(lookupsOf(host().recorder(), "zeroPointUnitCH" + own), 1);
  EXPECT_EQ(lookupsOf(host().recorder(), "zeroPointUnitCH" + other), 0);
}

// Only pH, 59 in either numeric form, yields 6.2f; mV, percent, an empty value and null all yield
// 6.0f.
const ZeroPointCase kZeroPointCases[] = {
    {"pH", Value::Integer(59), Value::Integer(36), "6.2f"},
    {"mV", Value::Integer(36), Value::Integer(59), "6.0f"},
    {"pHBeside_pH", Value::Integer(59), Value::Integer(59), "6.2f"},
    {"percent", Value::Integer(57), Value::Integer(59), "6.0f"},
    {"pHAsDouble", Value::Double(59.0), Value::Integer(36), "6.2f"},
    {"Empty", Value(), Value::Integer(59), "6.0f"},
    {"Null", Value::Null(), Value::Integer(59), "6.0f"},
};

// 2 × 7 = 14 tests, named like CH1_pHAsDouble.
INSTANTIATE_TEST_SUITE_P(Units, ZeroPointFormatTest,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::ValuesIn(kZeroPointCases)),
                         [](const auto& test) {
                           return "CH" + std::to_string(std::get<0>(test.param)) + "_" +
                                  std::string(std::get<1>(test.param).label);
                         });

// A value for version and the program numbers dravActiveProg should offer for it, in order.
struct EditionCase {
  std::string_view label;
  Value version;
  std::vector<std::int32_t> programs;
};

void PrintTo(const EditionCase& c, std::ostream* out) {
  *out << c.label;
}

// kDravane is kDravik without 2 and 4; neither list has 5.
const std::vector<std::int32_t> kDravik = {0, 1, 2, 3, 4, 6, 7, 8};
const std::vector<std::int32_t> kDravane = {0, 1, 3, 6, 7, 8};

// Editions 2 and 3 and a null version offer no program at all, while Byte(1) is treated like
// Integer(1).
const EditionCase kEditionCases[] = {
    {"Dravik", Value::Integer(0), kDravik},
    {"Dravane", Value::Integer(1), kDravane},
    {"Mirvalo", Value::Integer(2), {}},
    {"Pelora", Value::Integer(3), {}},
    {"DravaneAsByte", Value::Byte(1), kDravane},
    {"Empty", Value(), kDravik},  // no value yet counts as 0
    {"Null", Value::Null(), {}},
};

class DravActiveProgTest : public PreparedComponentTest,
                           public ::testing::WithParamInterface<EditionCase> {};

TEST_P(DravActiveProgTest, OffersTheProgramsOfTheEdition) {
  const auto& c = GetParam();
  host().values().set("version", c.version);
  host().recorder().setEnabled(true);
  const auto type = host().buildVariable("dravActiveProg")->type();
  // Expected to be 8 for every edition, including those that offer no entries.
  EXPECT_EQ(type->enumBound(), 8);
  std::vector<std::int32_t> programs;
  // Collects the program values in the entries' order and requires every entry's help to be empty.
  for (const auto& entry : entriesOf(*type)) {
    programs.push_back(entry.value);
    EXPECT_EQ(entry.help, "") << entry.value;
  }
  EXPECT_EQ(programs, c.programs);
  // Each build looks up version exactly once.
  EXPECT_EQ(lookupsOf(host().recorder(), "version"), 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, DravActiveProgTest, ::testing::ValuesIn(kEditionCases),
                         [](const auto& test) { return std::string(test.param.label); });

// Beyond the values, this fixes each entry's text for edition 1.
TEST_F(PreparedComponentTest, DravActiveProgDescribesTheDravanePrograms) {
  host().values().set("version", Value::Integer(1));
  const auto entries = entriesOf(*host().buildVariable("dravActiveProg")->type());
  EXPECT_EQ(entries, (std::vector<EntryText>{{0, "no Program|de|kein Programm", ""},
                                             {1, "Clean", ""},
                                             {3, "CleanS", ""},
                                             {6, "Userprog1", ""},
                                             {7, "Userprog2", ""},
                                             {8, "Userprog3", ""}}));
}

// The two values set before the build, the expected handling, and how many times header_state
// should be looked up.
struct HeaderStatusCase {
  std::string_view label;
  Value lastCommunication;
  Value headerState;
  HandlingSeen handling;
  int headerStateReads;
};

void PrintTo(const HeaderStatusCase& c, std::ostream* out) {
  *out << c.label;
}

// header_state is read only when the last communication status is 0 (as Integer or Long) or unset;
// then a state of 0 or unset gives Write, and a state of 1 or null gives Read. A status of 1, -1
// or null gives ReadWrite without reading header_state.
const HeaderStatusCase kHeaderStatusCases[] = {
    {"GoodAndNoError", Value::Integer(0), Value::Integer(0), HandlingSeen::Write, 1},
    {"GoodAndError", Value::Integer(0), Value::Integer(1), HandlingSeen::Read, 1},
    {"FailedAndNoError", Value::Integer(1), Value::Integer(0), HandlingSeen::ReadWrite, 0},
    {"FailedAndError", Value::Integer(-1), Value::Integer(1), HandlingSeen::ReadWrite, 0},
    {"GoodAsLongAndNoError", Value::Long(0), Value::Integer(0), HandlingSeen::Write, 1},
    {"GoodAndNullState", Value::Integer(0), Value::Null(), HandlingSeen::Read, 1},
    {"NothingYet", Value(), Value(), HandlingSeen::Write, 1},
    {"NullStatus", Value::Null(), Value::Integer(0), HandlingSeen::ReadWrite, 0},
};

class HeaderStatusHandlingTest : public PreparedComponentTest,
                                 public ::testing::WithParamInterface<HeaderStatusCase> {};

TEST_P(HeaderStatusHandlingTest, FollowsTheLastCommunicationAndTheHeaderState) {
  const auto& c = GetParam();
  host().values().set("__ZEL__LASTCOMMUNICATIONSTATUS", c.lastCommunication);
  host().values().set("header_state", c.headerState);
  host().recorder().setEnabled(true);
  const auto variable = host().buildVariable("header_status");
  EXPECT_EQ(handlingOf(*variable), c.handling);
  // The status itself is looked up once, whichever branch follows.
  EXPECT_EQ(lookupsOf(host().recorder(), "__ZEL__LASTCOMMUNICATIONSTATUS"), 1);
  EXPECT_EQ(lookupsOf(host().recorder(), "header_state"), c.headerStateReads);
}

INSTANTIATE_TEST_SUITE_P(Values, HeaderStatusHandlingTest, ::testing::ValuesIn(kHeaderStatusCases),
                         [](const auto& test) { return std::string(test.param.label); });

// The handling is cleared and set after the entries, and the values are read between the
// clearing and the setting.
TEST_F(PreparedComponentTest, HeaderStatusSetsItsHandlingLast) {
  // Status 0 with state 1, the same inputs as the GoodAndError case.
  host().values().set("__ZEL__LASTCOMMUNICATIONSTATUS", Value::Integer(0));
  host().values().set("header_state", Value::Integer(1));
  host().recorder().setEnabled(true);
  host().buildVariable("header_status");
  std::vector<std::string> order;
  for (const auto& call : host().recorder().calls()) {
    if (call.operation == "IDDVarType.SetEnumeration" || call.operation == "IDDVariable.Value") {
      order.push_back(call.operation);
    } else if (call.operation == "IDDVariable.SetHandling") {
      order.push_back(call.arguments.at(0) + " " + call.arguments.at(1));
    }
  }
  // Both False settings come before the two Value reads, and the single True setting comes after
  // them.
  EXPECT_EQ(order, (std::vector<std::string>{"IDDVarType.SetEnumeration",
                                             "IDDVarType.SetEnumeration", "0 False", "1 False",
                                             "IDDVariable.Value", "IDDVariable.Value", "1 True"}));
}

}  // namespace
}  // namespace dd::testing
