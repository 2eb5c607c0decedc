// Every device-specific variable as the host holds it after a build through the loaded
// component: label, help, class, handling, type code and size, formats, ranges, constant
// unit, bound and entries. The host holds no values here, so the value-dependent
// attributes show their result for "no value yet" (Empty, which counts as 0); their other
// branches are tested in ConditionalAttributesTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HostReadings.hpp"
#include "LoadedComponent.hpp"
#include "hostmodel/TypeCode.hpp"

namespace dd::testing {
namespace {

// Host variable type codes.
using dd::TypeCode::kEnumerated;
using dd::TypeCode::kFloat;
using dd::TypeCode::kInteger;
using dd::TypeCode::kPackedAscii;

// Class flag numbers as classFlagsOn reports them; each case expects exactly one of them to be on,
// and every variable here uses one of these four.
constexpr std::int32_t kDynamic = 9;
constexpr std::int32_t kDiagnostic = 10;
constexpr std::int32_t kDeviceSpecific = 11;
constexpr std::int32_t kLocal = 12;

using Bounds = std::map<std::int32_t, Value>;

// One expected variable, compared field by field with what the host holds after a build. Fields
// left at their defaults expect no size, unit, help or bound, empty bound maps and entries, and
// "%G" for both formats on arithmetic codes.
struct DeviceVariableCase {
  std::string_view name;
  std::string_view label;
  std::int32_t classFlag;
  HandlingSeen handling;
  // Host type code; isArithmetic on it decides whether formats and range count are compared or
  // must be unset.
  std::int32_t code;
  // Byte size as the type reports it; nullopt expects no size, which is what every float case here
  // expects.
  std::optional<std::int32_t> size = std::nullopt;
  // Arithmetic types only: formats, range count and bounds by pair.
  std::string_view display = "%G";
  std::string_view edit = "%G";
  // Compared as given and apart from the bound maps: simulation_value expects 2 with pairs under
  // keys 1 and 2, while setpoint expects 0 although it holds one pair under key 0.
  std::int16_t rangeCount = 0;
  // Expected minimum per range key; compared for every case, so non-arithmetic cases expect an
  // empty map.
  Bounds minimums = {};
  Bounds maximums = {};
  // Expected constant unit text; nullopt expects the host to hold none, as for the zero points.
  std::optional<std::string_view> constantUnit = std::nullopt;
  std::optional<std::string_view> help = std::nullopt;
  // Enumerations only.
  std::optional<std::int32_t> bound = std::nullopt;
  // Expected in the order the host stores them; entriesOf reads an unset help as "<unset>", so the
  // empty help texts here require the build to set each help to an empty text.
  std::vector<EntryText> entries = {};
};

// Lets gtest show a failing case by its variable name instead of its bytes.
void PrintTo(const DeviceVariableCase& c, std::ostream* out) {
  *out << c.name;
}

// Only the codes 0, 2 and 3 take the arithmetic branch of the test; every other code must leave
// formats and range count unset.
bool isArithmetic(std::int32_t code) {
  return code == 0 || code == 2 || code == 3;
}

// Shared entries of every offOn case: values 0 and 1, each with an empty help.
const std::vector<EntryText> kOffOn = {{0, "Off|de|Aus", ""}, {1, "On|de|An", ""}};
// Unit entries of setpointunit and the five contact unit variables, in stored order, which is not
// ascending: 59 comes first and 32 fourth, so the comparison also checks the order.
const std::vector<EntryText> kFiveUnits = {
    {59, "pH|kt|.b.pH.e.", ""},
    {36, "mV|kt|.b.mV.e.", ""},
    {57, "%|kt|%", ""},
    {32, "degC|fr|°C|de|°C|kt|.b.degC.e.", ""},
    {33, "degF|fr|°F|de|°F|kt|.b.degF.e.", ""},
};
// Used by both zero point unit variables; their bound 59 is the larger of the two values.
const std::vector<EntryText> kPhAndMillivolt = {{59, "pH|kt|.b.pH.e.", ""},
                                                {36, "mV|kt|.b.mV.e.", ""}};
// Value 5 is absent, so the entries skip from 4 to 6, while the bound of dravActiveProg is 8, the
// largest value.
const std::vector<EntryText> kDravikPrograms = {
    {0, "no Program|de|kein Programm", ""},
    {1, "Clean", ""},
    {2, "CleanC", ""},
    {3, "CleanS", ""},
    {4, "CleanCS", ""},
    {6, "Userprog1", ""},
    {7, "Userprog2", ""},
    {8, "Userprog3", ""},
};

// Help of simulation_value, the only case here that expects a help text; all other cases expect
// none.
constexpr std::string_view kAnalogValueHelp =
    "Analog Output Value- Value that tracks the Digital Value representation, under normal operating modes.|fr|Valeur de sortie analogique- Valeur qui suit la représentation numérique dans les modes de fonctionnement normaux.|de|Wert Analogausgang- Wert der direkt der digitalen Variable folgt, unter normalen Betriebsbedingungen.|kt|.b.AO (.e.anarogusyuturyokuti) - no-maru opere-thinngu mo-dodeno dezitarutide hyouzisimasu.";

// Builds the case of an off/on switch: enumerated, one byte, bound 1 and the kOffOn entries; only
// name, label, class and handling vary.
DeviceVariableCase offOn(std::string_view name, std::string_view label, std::int32_t classFlag,
                         HandlingSeen handling) {
  return {.name = name,
          .label = label,
          .classFlag = classFlag,
          .handling = handling,
          .code = kEnumerated,
          .size = 1,
          .bound = 1,
          .entries = kOffOn};
}

// Builds a read-only device-specific text case with no formats, range count, bound or entries,
// only a size, such as 7 for a time and 8 for a date of a channel.
DeviceVariableCase packedAscii(std::string_view name, std::string_view label, std::int32_t size) {
  return {.name = name,
          .label = label,
          .classFlag = kDeviceSpecific,
          .handling = HandlingSeen::Read,
          .code = kPackedAscii,
          .size = size};
}

// The variables that are no part of a limit contact.
std::vector<DeviceVariableCase> ownCases() {
  // clang-format off
  using H = HandlingSeen;
  // Thirty-five cases; with the twenty-five contact cases they make the sixty that
  // CoverTheSixtyVariables counts.
  return {
      {.name = "simulation_value", .label = "Curr. simulation|de|Stromsimulation",
       .classFlag = kDynamic, .handling = H::ReadWrite, .code = kFloat, .display = ".2f",
       .edit = "8.3f", .rangeCount = 2,
       .minimums = {{1, Value::Integer(0)}, {2, Value::Integer(2)}},
       .maximums = {{1, Value::Integer(0)}, {2, Value::Integer(22)}},
       .constantUnit = "mA|kt|.b.mA.e.", .help = kAnalogValueHelp},
      offOn("hold_status", "Hold state|de|Hold Status", kDynamic, H::Read),
      offOn("manualhold", "Manual hold|de|Manueller Hold", kDeviceSpecific, H::ReadWrite),
      {.name = "errormessage", .label = "Error|de|Fehler", .classFlag = kDynamic,
       .handling = H::Read, .code = kPackedAscii, .size = 4},
      {.name = "version", .label = "Device|de|Ausbaustufe", .classFlag = kDiagnostic,
       .handling = H::Read, .code = kEnumerated, .size = 1, .bound = 3,
       .entries = {{0, "Dravik RVN 520", ""}, {1, "Dravane RVN 52", ""}, {2, "Mirvalo", ""},
                   {3, "Pelora610", ""}}},

      // An empty unit is no pH: the zero points show "6.0f".
      {.name = "zeroPointCH1", .label = "Zeropoint Ch1|de|Nullpunkt K1",
       .classFlag = kDeviceSpecific, .handling = H::Read, .code = kFloat, .display = "6.0f"},
      {.name = "slopeCH1", .label = "Slope Ch1|de|Steigung K1", .classFlag = kDeviceSpecific,
       .handling = H::Read, .code = kFloat, .display = "6.2f", .constantUnit = "mV/pH"},
      {.name = "zeroPointUnitCH1", .label = "Unit Zeropoint Ch1|de|Einheit Nullpunkt Kanal 1",
       .classFlag = kDiagnostic, .handling = H::Read, .code = kEnumerated, .size = 1,
       .bound = 59, .entries = kPhAndMillivolt},
      packedAscii("timeCH1", "Time Ch1|de|Uhrzeit K1", 7),
      packedAscii("dateCH1", "Date Ch1|de|Datum K1", 8),
      {.name = "zeroPointCH2", .label = "Zeropoint Ch2|de|Nullpunkt K2",
       .classFlag = kDeviceSpecific, .handling = H::Read, .code = kFloat, .display = "6.0f"},
      {.name = "slopeCH2", .label = "Slope Ch2|de|Steigung K2", .classFlag = kDeviceSpecific,
       .handling = H::Read, .code = kFloat, .display = "6.2f", .constantUnit = "mV/pH"},
      {.name = "zeroPointUnitCH2", .label = "Unit Zeropoint Ch2|de|Einheit Nullpunkt Kanal 2",
       .classFlag = kDiagnostic, .handling = H::Read, .code = kEnumerated, .size = 1,
       .bound = 59, .entries = kPhAndMillivolt},
      packedAscii("timeCH2", "Time Ch2|de|Uhrzeit K2", 7),
      packedAscii("dateCH2", "Date Ch2|de|Datum K2", 8),

      // An empty version counts as edition 0.
      {.name = "dravActiveProg", .label = "Current Program|de|Aktives Programm",
       .classFlag = kDeviceSpecific, .handling = H::ReadWrite, .code = kEnumerated, .size = 1,
       .bound = 8, .entries = kDravikPrograms},
      offOn("dravAutomatik", "Automatic|de|Automatik", kDeviceSpecific, H::ReadWrite),
      offOn("dravExtControl", "External control|de|Externe Steuerung", kDeviceSpecific, H::ReadWrite),
      offOn("holdSource", "Hold source|de|Hold Quelle", kDeviceSpecific, H::ReadWrite),
      {.name = "assemblyPosition", .label = "Holder position|de|Armaturenposition",
       .classFlag = kDynamic, .handling = H::ReadWrite, .code = kEnumerated, .size = 1,
       .bound = 2,
       .entries = {{0, "Measure|de|Messen", ""}, {1, "Service|de|Service", ""}, {2, "-------", ""}}},
      {.name = "mirvActiveProg", .label = "Current Program|de|Aktives Programm",
       .classFlag = kDynamic, .handling = H::ReadWrite, .code = kEnumerated, .size = 1,
       .bound = 3,
       .entries = {{0, "NoSelection", ""}, {1, "MirValoProg", ""}, {2, "MirValoIntPrg", ""},
                   {3, "MirValoUser", ""}}},
      offOn("mirvAutomatic", "Automatic|de|Automatik", kDeviceSpecific, H::ReadWrite),
      offOn("mirvExtControl", "External control|de|Externe Steuerung", kDeviceSpecific, H::ReadWrite),

      offOn("controller", "Controller|de|Regler", kDeviceSpecific, H::ReadWrite),
      {.name = "setvalue", .label = "Control. Signal|de|Stellgroesse", .classFlag = kDynamic,
       .handling = H::Read, .code = kInteger, .size = 2, .constantUnit = "%|kt|%"},
      {.name = "setpoint", .label = "Set value|de|Sollwert", .classFlag = kDynamic,
       .handling = H::ReadWrite, .code = kFloat, .display = "4.2f", .edit = "4.2f",
       .minimums = {{0, Value::Integer(-2)}}, .maximums = {{0, Value::Integer(16)}}},
      {.name = "setpointunit", .label = "Unit set value|de|Einheit Sollwert",
       .classFlag = kDeviceSpecific, .handling = H::Read, .code = kEnumerated, .size = 1,
       .bound = 59, .entries = kFiveUnits},

      {.name = "setpointBuffer_1", .label = "Set value Buffer 1|de|Sollwert Puffer 1",
       .classFlag = kDeviceSpecific, .handling = H::Read, .code = kFloat, .display = "6.2f",
       .constantUnit = "pH|kt|.b.pH.e."},
      packedAscii("timeBuffer_1", "Time:|de|Zeit:", 5),
      packedAscii("dateBuffer_1", "Date:|de|Datum:", 8),
      {.name = "setpointBuffer_2", .label = "Set value Buffer 2|de|Sollwert Puffer 2",
       .classFlag = kDeviceSpecific, .handling = H::Read, .code = kFloat, .display = "6.2f",
       .constantUnit = "pH|kt|.b.pH.e."},
      packedAscii("timeBuffer_2", "Time:|de|Zeit:", 5),
      packedAscii("dateBuffer_2", "Date:|de|Datum:", 8),

      // No last communication status and no header state yet: both count as 0.
      {.name = "header_status", .label = "Device status|de|Gerätestatus", .classFlag = kLocal,
       .handling = H::Write, .code = kEnumerated, .size = 1, .bound = 1,
       .entries = {{0, "System OK", ""}, {1, "Errors, see menu Diagnosis|de|Fehler, siehe Menü Diagnose", ""}}},
      {.name = "header_state", .label = "Device status|de|Gerätestatus", .classFlag = kLocal,
       .handling = H::Untouched, .code = kInteger, .size = 1},
  };
  // clang-format on
}

// The five limit contacts differ only in their names and the label of their unit variable.
struct ContactNames {
  // Each field is a variable name except unitLabel, the expected label of the unit variable;
  // contact names the off/on switch.
  std::string_view contact;
  std::string_view unit;
  std::string_view unitLabel;
  std::string_view alarmThreshold;
  std::string_view offThreshold;
  std::string_view onThreshold;
};

// clang-format off
constexpr ContactNames kContacts[] = {
    {"lc1", "unitLC1", "Unit LC1|de|Einheit Grenzwert 1", "lc1AlarmThreshold", "lc1OffThreshold", "lc1OnThreshold"},
    {"lc2", "unitLC2", "Unit LC2|de|Einheit Grenzwert 2", "lc2AlarmThreshold", "lc2OffThreshold", "lc2OnThreshold"},
    {"lc3", "unitLC3", "Unit LC3|de|Einheit Grenzwert 3", "lc3AlarmThreshold", "lc3OffThreshold", "lc3OnThreshold"},
    {"lc4", "unitLC4", "Unit LC4|de|Einheit Grenzwert 4", "lc4AlarmThreshold", "lc4OffThreshold", "lc4OnThreshold"},
    {"lc5", "unitLC5", "Unit LC5|de|Einheit Grenzwert 5", "lc5AlarmThreshold", "lc5OffThreshold", "lc5OnThreshold"},
};
// clang-format on

std::vector<DeviceVariableCase> contactCases() {
  // An empty unit is none of the four units with a range of their own.
  const auto threshold = [](std::string_view name, std::string_view label) {
    // All three thresholds of a contact share type, handling and formats; only the pair under key
    // 0 is given, 0 as minimum and 9999.9 as maximum, with no range count.
    return DeviceVariableCase{.name = name,
                              .label = label,
                              .classFlag = kDeviceSpecific,
                              .handling = HandlingSeen::ReadWrite,
                              .code = kFloat,
                              .display = "6.2f",
                              .edit = "5.2f",
                              .minimums = {{0, Value::Integer(0)}},
                              .maximums = {{0, Value::Double(9999.9)}}};
  };
  // Five cases per contact in a fixed order: switch, unit, alarm, off and on threshold, 25 in all.
  std::vector<DeviceVariableCase> cases;
  for (const auto& n : kContacts) {
    cases.push_back(offOn(n.contact, "Limit switch|de|Grenzwertgeber", kDeviceSpecific,
                          HandlingSeen::ReadWrite));
    // Read-only, one byte, bound 59, the largest value of kFiveUnits.
    cases.push_back({.name = n.unit,
                     .label = n.unitLabel,
                     .classFlag = kDeviceSpecific,
                     .handling = HandlingSeen::Read,
                     .code = kEnumerated,
                     .size = 1,
                     .bound = 59,
                     .entries = kFiveUnits});
    cases.push_back(threshold(n.alarmThreshold, "Alarm threshold|de|Alarmschwelle"));
    cases.push_back(threshold(n.offThreshold, "Switch off point|de|Ausschaltpunkt"));
    cases.push_back(threshold(n.onThreshold, "Switch on point|de|Einschaltpunkt"));
  }
  return cases;
}

// Own cases first, then the contact cases; this is also the order of the parameterized tests.
std::vector<DeviceVariableCase> allCases() {
  auto cases = ownCases();
  for (auto& c : contactCases()) cases.push_back(std::move(c));
  return cases;
}

// Turns an expected optional text into the optional string the host attributes return, so a
// missing expectation compares equal only to an unset attribute.
std::optional<std::string> text(std::optional<std::string_view> t) {
  return t ? std::optional<std::string>(std::string(*t)) : std::nullopt;
}

// Joins the fixture that prepares the loaded component with the per-variable case.
class DeviceVariableTest : public PreparedComponentTest,
                           public ::testing::WithParamInterface<DeviceVariableCase> {};

// Built twice: a second build must leave exactly what the first left.
TEST_P(DeviceVariableTest, HoldsItsAttributesAfterEachBuild) {
  const auto& c = GetParam();
  // The second pass builds the same variable again on the same host, so an attribute the first
  // build set and the second changes or drops fails under the trace "build 2".
  for (int build = 1; build <= 2; ++build) {
    SCOPED_TRACE("build " + std::to_string(build));
    const auto variable = host().buildVariable(c.name);
    EXPECT_EQ(variable->label(), text(c.label));
    EXPECT_EQ(variable->help(), text(c.help));
    // classFlagsOn yields {-1} when any flag was left untouched, so this also requires the build
    // to set or clear every flag, with only the expected one on.
    EXPECT_EQ(classFlagsOn(*variable), std::vector<std::int32_t>{c.classFlag});
    // The exact combination of both handling flags must match; header_state expects neither flag
    // to be touched.
    EXPECT_EQ(handlingOf(*variable), c.handling);
    EXPECT_EQ(variable->constantUnit(), text(c.constantUnit));
    // No case here carries actions.
    EXPECT_FALSE(variable->actions());

    const auto& type = *variable->type();
    EXPECT_EQ(type.code(), c.code);
    EXPECT_EQ(type.size(), c.size);
    // Arithmetic codes must show a scaling factor of integer 1 and the given formats; other codes
    // must hold no formats or range count at all, not empty ones.
    if (isArithmetic(c.code)) {
      EXPECT_EQ(type.scalingFactor(), Value::Integer(1));
      EXPECT_EQ(type.displayFormat(), std::string(c.display));
      EXPECT_EQ(type.editFormat(), std::string(c.edit));
      EXPECT_EQ(type.rangeCount(), c.rangeCount);
    } else {
      EXPECT_FALSE(type.displayFormat());
      EXPECT_FALSE(type.editFormat());
      EXPECT_FALSE(type.rangeCount());
    }
    // Compared for all types, so enumerations and texts must leave both maps empty.
    EXPECT_EQ(type.minValues(), c.minimums);
    EXPECT_EQ(type.maxValues(), c.maximums);
    // nullopt for every non-enumerated case.
    EXPECT_EQ(type.enumBound(), c.bound);
    EXPECT_EQ(entriesOf(type), c.entries);
    // No device variable here has bit entries.
    EXPECT_TRUE(type.bitEnumerations().empty());
  }
}

// Names each instance after its variable, which works while names stay unique and consist of
// letters, digits and underscores, as they do here.
INSTANTIATE_TEST_SUITE_P(All, DeviceVariableTest, ::testing::ValuesIn(allCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Sorting puts equal names next to each other, so adjacent_find finds any duplicate; a second
// entry for a name would test one variable twice under colliding test names.
TEST(DeviceVariableCases, CoverTheSixtyVariables) {
  const auto cases = allCases();
  EXPECT_EQ(cases.size(), 60u);
  std::vector<std::string_view> names;
  for (const auto& c : cases) names.push_back(c.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name twice";
}

// The validity builders leave the variable as it was.
TEST_F(PreparedComponentTest, DeviceVariablesKeepTheirValidity) {
  // Validity is set false first so that a variable valid from the start cannot pass, then set back
  // to true; each read goes through the host by name.
  for (const auto& c : allCases()) {
    host().variable(c.name)->SetValid(kFalse);
    EXPECT_FALSE(host().variableValidity(c.name)) << c.name;
    host().variable(c.name)->SetValid(kTrue);
    EXPECT_TRUE(host().variableValidity(c.name)) << c.name;
  }
}

}  // namespace
}  // namespace dd::testing
