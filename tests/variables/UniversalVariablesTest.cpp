// Every universal and common-practice variable, built through the loaded component and
// checked attribute by attribute against its description: label, help, class, handling,
// type code and size, formats, ranges, bounds, entries and constant unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "LoadedComponent.hpp"
#include "VariableState.hpp"

namespace dd::testing {
namespace {

// kUntouched expects both handling slots to be unset. The other three kinds set both slots, each
// true or false.
enum HandlingKind { kUntouched, kRead, kWrite, kReadWrite };
// kMin sends a RangeBound to the expected minValues map, kMax to maxValues.
enum BoundKind { kMin, kMax };

// One expected range bound, where pair is the key in the min or max map. For example, {0, kMax,
// Value::Integer(15)} for polling_address expects maxValues {0: 15} and an empty minValues.
struct RangeBound {
  std::int32_t pair;
  BoundKind kind;
  Value value;
};

/// A help text: its English segment exactly, and the tags of the segments that follow.
struct HelpText {
  // Compared exactly with the help's text before its first '|'.
  std::string_view english;
  // The space-separated language tags after the English segment, as segmentTags writes them: "fr
  // de kt", or "fr de" where a text has no kt segment.
  std::string_view segments;
};

/// The display format follows current values (checked on its own).
constexpr std::string_view kChosen = "(chosen from the current value)";

// Expected attributes of one variable; a field left at its default is an expectation too. For
// example, a row with only name, classes, handling and code expects no label, no help, no size and
// "%G" for both formats.
struct Row {
  std::string_view name;
  std::optional<std::string_view> label = {};
  std::optional<HelpText> help = {};
  // Numbers of the class flags that are on, ascending, because classesOn lists them in flag order.
  std::vector<std::int32_t> classes = {};
  HandlingKind handling = kUntouched;
  // Every row sets code, so -1 is never compared.
  std::int32_t code = -1;
  // Left empty for the FLOAT rows (code 0), whose type reports no size.
  std::optional<std::int32_t> size = {};
  // display and edit are checked only for the arithmetic codes 0, 2 and 3.
  std::string_view display = "%G";
  std::string_view edit = "%G";
  std::vector<RangeBound> bounds = {};
  // Expected bound of an enumerated type, which must also equal the highest entry.
  std::optional<std::int32_t> enumBound = {};
  // Entry values in stored order, not sorted.
  std::vector<std::int32_t> entries = {};
  // Bit-enumeration bound and masks in stored order; for example, device_flags expects bound 4
  // with {1, 2, 4}.
  std::optional<std::int32_t> bitBound = {};
  std::vector<std::int32_t> bits = {};
  // Expected constant unit, segments included; an empty value means the variable must have none.
  std::optional<std::string_view> constantUnit = {};
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a Row parameter
// in failure messages. Only the name is shown, instead of a byte dump of the struct.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

// Companies 1 to 74 and 100, and the reserved codes.
std::vector<std::int32_t> distributors() {
  // 79 codes, ascending: 1 to 74, then 100, then the reserved 250 to 253. This is
  // private_label_distributor's expected entry list.
  std::vector<std::int32_t> codes;
  for (std::int32_t code = 1; code <= 74; ++code) codes.push_back(code);
  codes.push_back(100);
  for (std::int32_t code = 250; code <= 253; ++code) codes.push_back(code);
  return codes;
}
// Initialized before kRows, which copies it into a row: in one file, such globals are initialized
// in order of definition.
const std::vector<std::int32_t> kDistributors = distributors();

// Every unit code but 66 to 69, 89, 114 to 119, 121 to 129, 140 to 144, 162 to 168, 247
// and 248, ascending.
const std::vector<std::int32_t> kSensorUnits = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
    19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,
    37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,
    55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  70,  71,  72,  73,  74,  75,  76,
    77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  90,  91,  92,  93,  94,  95,
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
    120, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 150, 151, 152, 153, 160, 235, 236,
    237, 238, 239, 240, 241, 242, 243, 245, 246, 250, 251, 252, 253};

// clang-format off
const std::vector<Row> kRows = {
    {.name = "tag",
     .label = "Tag|fr|Référence|de|Instr.kennzeichen|kt|tagu",
     .help = HelpText{"Tag- Text that is associated with the Field Device installation. This text can be used by the user in any way. A recommended use is as a unique label to a plant that correlates to a Field Device label: a plant drawing, or on a Control System. This variable is also used as a type of data link layer address handle.", "fr de kt"},
     .classes = {8},
     .handling = kUntouched,
     .code = 8,
     .size = 8},
    {.name = "descriptor",
     .label = "Descriptor|fr|Descripteur|de|Beschreibung|kt|kizyutu",
     .help = HelpText{"Descriptor- Text that is associated with the Field Device. This text can be used by the user in any way. There is no specific recommended use.", "fr de kt"},
     .classes = {8},
     .handling = kUntouched,
     .code = 8,
     .size = 16},
    {.name = "message",
     .label = "Message|fr|Message|de|Nachricht|kt|meltuse-zi",
     .help = HelpText{"Message- Text that is associated with the Field Device. This text can be used by the user in any way. There is no recommended use.", "fr de kt"},
     .classes = {8},
     .handling = kUntouched,
     .code = 8,
     .size = 32},
    {.name = "date",
     .label = "Date|fr|Date|de|Datum|kt|hiduke",
     .help = HelpText{"Date- Gregorian calendar date that is stored in the Field Device. This date can be used by the user in any way. There is no specific recommended use.", "fr de kt"},
     .classes = {8},
     .handling = kUntouched,
     .code = 11,
     .size = 3},
    {.name = "final_assembly_number",
     .label = "Final asmbly num|fr|Numéro ens final|de|Werknummer|kt|seizoubanngou",
     .help = HelpText{"Final Assembly Number- Number that is used for identification purposes, and is associated with the overall Field Device.", "fr de kt"},
     .classes = {8},
     .handling = kReadWrite,
     .code = 3,
     .size = 3,
     .edit = "8u",
     .bounds = {{0, kMax, Value::Long(16777215)}}},
    {.name = "polling_address",
     .label = "Poll addr|fr|Adresse|de|Aufrufadresse|kt|po-ru adoresu",
     .help = HelpText{"Polling Address- Address used by the Host to identify a Field Device, and changeable by the User to control: the Multidrop Mode for Analog Output 1), and the Analog Output Fixed Mode of Analog Output 1).", "fr de kt"},
     .classes = {7},
     .handling = kWrite,
     .code = 3,
     .size = 1,
     .bounds = {{0, kMax, Value::Integer(15)}}},
    {.name = "manufacturer_id",
     .label = "Manufacturer|fr|Fabricant|de|Hersteller|kt|me-ka-",
     .help = HelpText{"Manufacturer Identification Code- References a specific manufacturer, which is usually a company name, that is responsible for the manufacture of this Field Device.", "fr de kt"},
     .classes = {7},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 17,
     .entries = {17}},
    {.name = "device_type",
     .label = "Model|fr|Type d'instrument|de|Gerätetyp|kt|moderu",
     .help = HelpText{"Model- References the type of Field Device, usually an advertised model number, that is unique to a single manufacturer.", "fr de kt"},
     .classes = {7},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 152,
     .entries = {152}},
    {.name = "device_id",
     .label = "Dev id|fr|Id instrument|de|Gerätebezeichnung|kt|debaisu .b.ID.e.",
     .help = HelpText{"Field Device Identification- Uniquely identifies the Field Device when combined with the Manufacturer Identification and Device Type. Therefore, this variable cannot be modified by the Host user.", "fr de kt"},
     .classes = {7},
     .handling = kRead,
     .code = 3,
     .size = 3},
    {.name = "universal_revision",
     .label = "Universal rev|fr|Indice universel|de|Universal Rev.|kt|yuniba-saru rebizyonn",
     .help = HelpText{"Universal Revision- Revision of the Universal Device Description, that the Field Device conforms to.", "fr de kt"},
     .classes = {7},
     .handling = kRead,
     .code = 3,
     .size = 1,
     .bounds = {{0, kMax, Value::Integer(253)}}},
    {.name = "transmitter_revision",
     .label = "Fld dev rev|fr|Indice instrument|de|Feldgeräte Rev.|kt|fwi-rudodebaisu rebizyonn",
     .help = HelpText{"Field Device Revision- Revision of the Field Device Specific Device Description, that the Field Device conforms to.", "fr de kt"},
     .classes = {7},
     .handling = kRead,
     .code = 3,
     .size = 1,
     .bounds = {{0, kMax, Value::Integer(253)}}},
    {.name = "software_revision",
     .label = "Software rev|fr|Indice logiciel|de|Software Rev.|kt|sohutowhea rebizyonn",
     .help = HelpText{"Field Device Software Revision- This revision corresponds to the software or firmware, that is embedded in the Field Device.", "fr de kt"},
     .classes = {8},
     .handling = kRead,
     .code = 3,
     .size = 1,
     .bounds = {{0, kMax, Value::Integer(253)}}},
    {.name = "hardware_revision",
     .label = "Hardware rev|fr|Indice matériel|de|Hardware Rev.|kt|ha-dowhea rebizyonn",
     .help = HelpText{"Hardware Revision- Revision that corresponds to the electronics hardware of the Field Device.", "fr de kt"},
     .classes = {8},
     .handling = kRead,
     .code = 3,
     .size = 1},
    {.name = "physical_signaling_code",
     .label = "Physicl signl code|fr|Code signal phys|de|Code phys.Sign.|kt|fwizikaru sigunaru ko-do",
     .help = HelpText{"Physical Signaling Code- The Physical Signaling Code describes the type of Physical Layer that has been implemented in the hardware that is responsible for the HART Communication port.", "fr de kt"},
     .classes = {8},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 2,
     .entries = {0, 1, 2}},
    {.name = "device_flags",
     .label = "Dev flags|fr|Fanions instrument|de|Gerätekennzeichen|kt|debaisu sirusi",
     .help = HelpText{"Field Device Flags- Describes special features of the Field Device that affect the Data Link Layer.", "fr de"},
     .classes = {7},
     .handling = kRead,
     .code = 5,
     .size = 1,
     .bitBound = 4,
     .bits = {1, 2, 4}},
    {.name = "request_preambles",
     .label = "Num req preams|fr|Nbr préamb requis|de|Anz.ben.Einleit.|kt|puriannburusuu",
     .help = HelpText{"Number of Request Preambles- Number of Preambles required from the Host request by the Field Device.", "fr de kt"},
     .classes = {11},
     .handling = kRead,
     .code = 3,
     .size = 1,
     .bounds = {{0, kMin, Value::Integer(2)}, {0, kMax, Value::Integer(20)}}},
    {.name = "response_preambles",
     .label = "Num resp preams|fr|Nbre préamb req|de|Anz.Antw.Einl.|kt|puriannburusuu",
     .help = HelpText{"Number of Response Preambles- Number of Preambles to be sent in the response message from the Field Device to the Host.", "fr de kt"},
     .classes = {7},
     .handling = kWrite,
     .code = 3,
     .size = 1},
    {.name = "private_label_distributor",
     .label = "Distributor|fr|Distributeur|de|Vertreiber|kt|dhisutoribyu-ta-",
     .help = HelpText{"Private Label Distributor- References the company that is responsible for the distribution of this Field Device to customers.", "fr de kt"},
     .classes = {8},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 253,
     .entries = kDistributors},
    {.name = "write_protect",
     .label = "Write protect|fr|Protect en écrit|de|Schreibgeschützt|kt|kakikomikinnsi",
     .help = HelpText{"Write Protect Mode- Indicates whether variables can be written to the Field Device, or whether commands that cause actions, to be performed in the Field Device, can or cannot occur. Depending on the Field Device, this is a mode that is controllable by the user, either via the Field Device hardware or the HART Protocol.", "fr de kt"},
     .classes = {8},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 253,
     .entries = {0, 1, 250, 251, 252, 253}},
    {.name = "response_code",
     .help = HelpText{"Command Specific Response Code- Data that is returned in the Field Device response, that indicates the relative success of the Command sent in the Host request. This information may relate to the Data of the Host request or to the command itself.", "fr de"},
     .classes = {10, 12},
     .handling = kUntouched,
     .code = 4,
     .size = 1,
     .enumBound = 0,
     .entries = {0}},
    {.name = "sensor_value",
     .label = "Primary value|de|1.Prozesswert",
     .classes = {0, 9},
     .handling = kRead,
     .code = 0,
     .display = kChosen},
    {.name = "sensor_units",
     .label = "PV Snsr unit|fr|Unité capt VP|de|PV Sensoreinheit|kt|.b.PV .e.sennsa- tanni",
     .help = HelpText{"Field Device Variable Unit- Engineering unit to be displayed with the Digital Value representation, Minimum Span, Upper Range Value, Lower Range Value, Lower Sensor Limit, and Upper Sensor Limit.", "fr de kt"},
     .classes = {0},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 253,
     .entries = kSensorUnits},
    {.name = "sensor_upper_limit",
     .label = "Upper limit sensor|de|Oberer Grenzwert Sensor",
     .help = HelpText{"Upper Sensor Limit Value- Defines the maximum usable value for the Upper Range Value.", "fr de kt"},
     .classes = {0},
     .handling = kRead,
     .code = 0,
     .display = ".3f"},
    {.name = "sensor_lower_limit",
     .label = "Lower limit sensor|de|Unterer Grenzwert Sensor",
     .help = HelpText{"Lower Sensor Limit Value- Defines the minimum usable value for the Lower Range Value.", "fr de kt"},
     .classes = {0},
     .handling = kRead,
     .code = 0,
     .display = ".3f"},
    {.name = "sensor_minimum_span",
     .label = "PV Min span|fr|EMR mini VP|de|PV min.Meßspanne|kt|.b.PV .e.saisyou supann",
     .help = HelpText{"Minimum Span Value- Defines the smallest allowable difference between the Upper Range Value and the Lower Range Value.", "fr de kt"},
     .classes = {0},
     .handling = kRead,
     .code = 0,
     .display = ".3f"},
    {.name = "sensor_damping_value",
     .label = "Damping 1.PV|de|Dämpfung 1. PW",
     .classes = {0},
     .handling = kReadWrite,
     .code = 0,
     .display = "2.0f",
     .edit = "2.0f",
     .constantUnit = "s|kt|.b.s.e."},
    {.name = "sensor_serial_number",
     .label = "PV Snsr s/n|fr|N° série capt VP|de|PV Sens. Seriennr|kt|.b.PV .e.sennsa- .b.S/N.e.",
     .help = HelpText{"Sensor Serial Number- Uniquely identifies the sensor from which the Digital Value representation or Field Device variable is primarily derived.", "fr de"},
     .classes = {8},
     .handling = kRead,
     .code = 3,
     .size = 3,
     .display = "7d"},
    {.name = "sensor2_value",
     .label = "Secondary value|de|2.Prozesswert",
     .help = HelpText{"Field Device Variable Value- Digital value that changes magnitude with respect to time with no user intervention.", "fr de kt"},
     .classes = {0, 9},
     .handling = kRead,
     .code = 0,
     .display = "10.1f"},
    {.name = "sensor2_digital_units",
     .label = "Unit SV|de|Einheit SV",
     .classes = {0},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 59,
     .entries = {59, 36, 57, 32, 33}},
    {.name = "prime_unit",
     .label = "Unit PV|de|Einheit PV",
     .classes = {9},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 59,
     .entries = {59, 36, 57, 32, 33}},
    {.name = "analog_value",
     .label = "Current value|de|Stromwert",
     .help = HelpText{"Analog Output Value- Value that tracks the Digital Value representation, under normal operating modes.", "fr de kt"},
     .classes = {4, 9},
     .handling = kRead,
     .code = 0,
     .display = ".2f",
     .edit = "8.3f",
     .constantUnit = "mA|kt|.b.mA.e."},
    {.name = "analog_alarm_code",
     .label = "AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu",
     .help = HelpText{"Analog Output Alarm Type- Defines how the Analog Output will respond when the Field Device detects that the Analog Output may not be tracking the associated Field Device Variable. NOTE- The Digital Value representation may not be determinate.", "fr de kt"},
     .classes = {4},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 253,
     .entries = {0, 1, 239, 250, 251, 252, 253}},
    {.name = "input_percent_range",
     .label = "Percent span|de|Prozentspanne",
     .help = HelpText{"Percent of Range- Variable that tracks the Digital Value representation with respect to the range defined by the Lower Range Value and Upper Range Value, for normal operating modes. The units of this variable are always in percent.", "fr de kt"},
     .classes = {2, 9},
     .handling = kRead,
     .code = 0,
     .display = ".2f",
     .constantUnit = "%|kt|%"},
    {.name = "input_transfer_function",
     .label = "Transmission function|de|Übertragungsfkt.",
     .classes = {2},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 251,
     .entries = {0, 251}},
    {.name = "input_units",
     .label = "PV range unit|de|PV Messbereichseinheit",
     .help = HelpText{"Range Unit- Engineering unit to be displayed with the Upper Range Value and Lower Range Value.", "fr de kt"},
     .classes = {9},
     .handling = kRead,
     .code = 4,
     .size = 1,
     .enumBound = 251,
     .entries = {59, 36, 251, 32, 33, 57, 66, 67, 106, 139, 240, 241, 242, 245, 246, 247, 248}},
    {.name = "input_upper_value",
     .label = "Upper range value|de|Messende",
     .classes = {2},
     .handling = kReadWrite,
     .code = 0,
     .display = ".3f",
     .edit = "8.3f"},
    {.name = "input_lower_value",
     .label = "Lower range value|de|Messanfang",
     .classes = {2},
     .handling = kReadWrite,
     .code = 0,
     .display = ".3f",
     .edit = "8.3f"},
    {.name = "variable_array_index",
     .label = "Var. Number|de|Var. Nummer",
     .classes = {12},
     .handling = kUntouched,
     .code = 6,
     .size = 1},
    {.name = "dummyByte",
     .label = "dummy value",
     .classes = {12},
     .handling = kReadWrite,
     .code = 3,
     .size = 1},
    {.name = "dummyFloat",
     .label = "dummy float",
     .classes = {12},
     .handling = kReadWrite,
     .code = 0},
    {.name = "__ZEL__FDTLogingLocation",
     .classes = {12},
     .handling = kReadWrite,
     .code = 7,
     .size = 32},
    {.name = "__ZEL__LASTCOMMUNICATIONSTATUS",
     .label = "Last Communication Status",
     .classes = {12},
     .handling = kUntouched,
     .code = 2,
     .size = 1},
    {.name = "__ZEL__DynAvailTime",
     .label = "Dynamic Parameter Refresh|de|Aktualisierung dynamischer Parameter",
     .help = HelpText{"timer interval for refresh of dynamic parameters", "de"},
     .classes = {12},
     .handling = kUntouched,
     .code = 4,
     .size = 1,
     .enumBound = 60,
     .entries = {0, 5, 10, 20, 30, 60}},
    {.name = "__ZEL__StaticAvailTime",
     .label = "Static Parameter Refresh|de|Aktualisierung statischer Parameter",
     .help = HelpText{"timer interval for refresh of static parameters", "de"},
     .classes = {12},
     .handling = kUntouched,
     .code = 4,
     .size = 2,
     .enumBound = 3600,
     .entries = {0, 120, 300, 600, 1200, 1800, 3600}},
    {.name = "__ZEL__RefreshOnConnect",
     .label = "Refresh on Connect|de|Aktualisierung beim Verbindungsaufbau",
     .help = HelpText{"Sets the behavior for the connect.\r\nIf refresh is switched off, data that was loaded from the device in a previous session is not loaded from the device again. Update of the data is then dependend only from the refresh intervalls.\r\nIf refresh is switched on, all data will be loaded from the device.", "de"},
     .classes = {12},
     .handling = kUntouched,
     .code = 4,
     .size = 1,
     .enumBound = 1,
     .entries = {1, 0}},
    {.name = "__ZEL__InterfaceVersion",
     .label = "Interface Version",
     .classes = {12},
     .handling = kUntouched,
     .code = 4,
     .size = 1,
     .enumBound = 252,
     .entries = {252, 0, 1}},
};
// clang-format on

std::string english(std::string_view text) {
  // Keeps the text before the first '|'; with no '|', find gives npos and the whole text is kept.
  // For example, "timer interval for refresh of dynamic parameters|de|..." yields "timer interval
  // for refresh of dynamic parameters".
  return std::string(text.substr(0, text.find('|')));
}

// The language tags after the English segment, in order ("fr de kt"); each segment must
// have text.
std::string segmentTags(const std::string& text) {
  // Matches '|', one of four tags, '|', then the segment text up to the next '|'. The pattern is
  // static, so it is compiled once for all rows. A segment with any other tag is not matched and
  // so not listed.
  static const std::regex kTag(R"(\|(fr|de|kt|en)\|([^|]*))");
  std::string tags;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kTag); it != std::sregex_iterator();
       ++it) {
    // Tags are joined with one space, and an empty segment gets "(empty)" glued to its tag, as in
    // "fr de(empty) kt". A row expecting "fr de kt" therefore fails when a translation is blank.
    tags += (tags.empty() ? "" : " ") + (*it)[1].str();
    if ((*it)[2].length() == 0) tags += "(empty)";
  }
  return tags;
}

// Reads flags 0 to 12, 13 in all, in order, and counts an unset flag as off; BuildsAsDescribed
// checks separately that none is unset. For example, sensor_value gives {0, 9}.
std::vector<std::int32_t> classesOn(const host::Variable& v) {
  std::vector<std::int32_t> on;
  for (std::size_t i = 0; i < 13; ++i) {
    if (v.varClass()->flag(i).value_or(false)) on.push_back(static_cast<std::int32_t>(i));
  }
  return on;
}

// Joins the prepared host of PreparedComponentTest with a Row parameter, so each row builds its
// variable on the fixture's host.
class UniversalVariableTest : public PreparedComponentTest,
                              public ::testing::WithParamInterface<Row> {};

TEST_P(UniversalVariableTest, BuildsAsDescribed) {
  const Row& row = GetParam();
  const auto v = host().buildVariable(row.name);
  // Fatal, because type is dereferenced right below.
  ASSERT_TRUE(v->type());
  const auto& type = *v->type();

  if (row.label) {
    // The label is compared whole, with all its language segments.
    EXPECT_EQ(v->label(), std::string(*row.label));
  } else {
    EXPECT_FALSE(v->label()) << "no label";
  }
  if (row.help) {
    // Only the English part and the tag sequence are checked here. Whole help texts are compared
    // for a few variables in HelpTextsGivenWholeArePassedWhole.
    ASSERT_TRUE(v->help());
    EXPECT_EQ(english(*v->help()), row.help->english);
    EXPECT_EQ(segmentTags(*v->help()), row.help->segments);
  } else {
    EXPECT_FALSE(v->help()) << "no help";
  }

  EXPECT_EQ(classesOn(*v), row.classes);
  // All 13 flags must hold a value, false included. An unset flag fails here even though classesOn
  // counts it as off.
  for (std::size_t i = 0; i < 13; ++i)
    EXPECT_TRUE(v->varClass()->flag(i).has_value()) << "class flag " << i << " cleared";

  // Each slot holds an optional flag, and an empty optional never equals a bool, so the second
  // branch also requires both slots to be set. For example, polling_address is kWrite: read false,
  // write true.
  const auto read = v->handling(host::Variable::kRead);
  const auto write = v->handling(host::Variable::kWrite);
  if (row.handling == kUntouched) {
    EXPECT_FALSE(read.has_value());
    EXPECT_FALSE(write.has_value());
  } else {
    EXPECT_EQ(read, row.handling == kRead || row.handling == kReadWrite);
    EXPECT_EQ(write, row.handling == kWrite || row.handling == kReadWrite);
  }

  // size is optional on both sides, so a row without size requires the type to report none.
  EXPECT_EQ(type.code(), row.code);
  EXPECT_EQ(type.size(), row.size);

  // Codes 0, 2 and 3 carry scaling, formats and range data. Every other code, such as 4
  // (enumerated) or 8 (the tag's PACKED_ASCII), must report none of them.
  const bool arithmetic = row.code == 0 || row.code == 2 || row.code == 3;
  if (arithmetic) {
    // The scaling factor is the integer 1 in every arithmetic row.
    EXPECT_EQ(type.scalingFactor(), Value::Integer(1));
    // sensor_value's display format depends on its current value, so this check is skipped for it;
    // its edit format is still checked.
    if (row.display != kChosen) {
      EXPECT_EQ(type.displayFormat(), std::string(row.display));
    }
    // edit keeps its "%G" default when only display is set; for example, sensor_upper_limit has
    // display ".3f" and edit "%G".
    EXPECT_EQ(type.editFormat(), std::string(row.edit));
    // The range count is zero even for rows with bounds; bounds show only in the min and max maps.
    EXPECT_EQ(type.rangeCount(), std::int16_t{0});
    std::map<std::int32_t, Value> mins;
    std::map<std::int32_t, Value> maxs;
    // Groups the row's bounds into maps keyed by pair; for example, request_preambles gives mins
    // {0: 2} and maxs {0: 20}. If a row repeats a pair, emplace keeps the first value.
    for (const auto& b : row.bounds) (b.kind == kMin ? mins : maxs).emplace(b.pair, b.value);
    EXPECT_EQ(type.minValues(), mins);
    EXPECT_EQ(type.maxValues(), maxs);
  } else {
    EXPECT_FALSE(type.scalingFactor());
    EXPECT_FALSE(type.displayFormat());
    EXPECT_FALSE(type.editFormat());
    EXPECT_FALSE(type.rangeCount());
  }

  // Non-enumerated rows expect no bound at all, and enumerated rows an exact value.
  EXPECT_EQ(type.enumBound(), row.enumBound);
  std::vector<std::int32_t> entries;
  for (const auto& e : type.enumerations()) {
    entries.push_back(e.value);
    // Each entry's own value must match the value it is listed under.
    EXPECT_EQ(e.entry->value(), e.value) << "entry stored under its own value";
  }
  // Order counts: __ZEL__RefreshOnConnect stores 1 before 0, and prime_unit stores 59, 36, 57, 32,
  // 33.
  EXPECT_EQ(entries, row.entries);
  // Skipped for an empty list, where max_element would return end. __ZEL__InterfaceVersion stores
  // {252, 0, 1} with bound 252, and response_code stores {0} with bound 0.
  if (!entries.empty()) {
    EXPECT_EQ(*type.enumBound(), *std::max_element(entries.begin(), entries.end()))
        << "the bound is the highest value";
  }

  EXPECT_EQ(type.bitEnumBound(), row.bitBound);
  std::vector<std::int32_t> bits;
  // Collects the masks in stored order, so a reordered bit list fails even with the same masks.
  for (const auto& b : type.bitEnumerations()) bits.push_back(b.mask);
  EXPECT_EQ(bits, row.bits);

  if (row.constantUnit) {
    // Compared whole, segments included; for example, "mA|kt|.b.mA.e." for analog_value.
    EXPECT_EQ(v->constantUnit(), std::string(*row.constantUnit));
  } else {
    EXPECT_FALSE(v->constantUnit());
  }
  // No row expects an action list.
  EXPECT_FALSE(v->actions()) << "no action list";
}

// One test per row, named by the row's name through the lambda, such as
// Variables/UniversalVariableTest.BuildsAsDescribed/tag. Every row name uses only letters, digits
// and underscores, as test names require.
INSTANTIATE_TEST_SUITE_P(Variables, UniversalVariableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) {
                           return std::string(row.param.name);
                         });

// Texts the description gives whole, in every language.
struct WholeText {
  std::string_view name;
  std::string_view help;
};
// clang-format off
const WholeText kWholeHelps[] = {
    {"message", "Message- Text that is associated with the Field Device. This text can be used by the user in any way. There is no recommended use.|fr|Message- Texte associé à l'instrument. L'utilisateur peut se servir de ce texte comme il l'entend. Il n'y a pas d'utilisation particulière recommandée.|de|Nachricht- freier Text gespeichert im Feldgerät. Die Verwendung ist frei. Es gibt keine Anwendungsempfehlung.|kt|meltuse-zi - fwi-rudodebaisuni kannsuru tekisutowo kirokudekimasu. konotekisutoha ziyuuni tukaukotogadekimasu. koreha supeltukuniha eikyousimasenn."},
    {"hardware_revision", "Hardware Revision- Revision that corresponds to the electronics hardware of the Field Device.|fr|Indice matériel- Indice de révision du module électronique de l'instrument.|de|Hardware Revision- Revisionsstand der Elektronikbauteile des Feldgerätes.|kt|ha-dowhea rebizyonn - fwi-rudodebaisuno erekutoronikusu ha-dowheano rebizyonndesu."},
    {"sensor_upper_limit", "Upper Sensor Limit Value- Defines the maximum usable value for the Upper Range Value.|fr|Maxi de gamme de capteur- Valeur maximum qu'on peut donner à la valeur haute de l'échelle.|de|Wert obere Meßbereichsgrenze- bestimmt den max.nutzbaren Wert für das Meßende.|kt|.b.USL.e.ti (altupa- sennsa- rimiltutoti) - .b.Upper .e.rennzitide siyoudekiru saikouno ataiwo simesiteimasu."},
    {"sensor_lower_limit", "Lower Sensor Limit Value- Defines the minimum usable value for the Lower Range Value.|fr|Mini de gamme de capteur- Valeur maximum qu'on peut donner à la valeur basse de l'échelle.|de|Wert untere Meßbereichsgrenze- bestimmt den min.nutzbaren Wert für den Meßanfang.|kt|.b.LSL.e.ti (roua- sennsa- rimiltutoti) - .b.Lower .e.rennzitide siyoudekiru saisyouno ataiwo simesiteimasu."},
    {"__ZEL__DynAvailTime", "timer interval for refresh of dynamic parameters|de|Zeitintervall für die Aktualisierung dynamischer Parameter"},
    {"__ZEL__StaticAvailTime", "timer interval for refresh of static parameters|de|Zeitintervall für die Aktualisierung statischer Parameter"},
    {"__ZEL__RefreshOnConnect", "Sets the behavior for the connect.\r\nIf refresh is switched off, data that was loaded from the device in a previous session is not loaded from the device again. Update of the data is then dependend only from the refresh intervalls.\r\nIf refresh is switched on, all data will be loaded from the device.|de|Legt das Verhalten während eines Verbindungsaufbaus fest.\r\nWird die Aktualisierung ausgeschaltet, werden die zuletzt gelesenen Daten weiter verwendet. Die Aktualiserung der Daten ist dann abhängig von der Einstellung der Aktualisierungsintervalle.\r\nWird die Aktualisierung eingeschaltet, werden alle benötigten Daten direkt vom Gerät neu geladen."},
};
// clang-format on

TEST_F(PreparedComponentTest, HelpTextsGivenWholeArePassedWhole) {
  for (const auto& [name, help] : kWholeHelps) {
    // Compared whole, with every language segment and each "\r\n" inside the text.
    EXPECT_EQ(host().buildVariable(name)->help(), std::string(help)) << name;
  }
}

// Own entries, in stored order, with their descriptions exactly; all have an empty help.
struct OwnEntry {
  std::string_view variable;
  std::int32_t value;
  std::string_view description;
};
// clang-format off
const OwnEntry kOwnEntries[] = {
    {"manufacturer_id", 17, "Quell + Mark"},
    {"device_type", 152, "KLV 610"},
    {"response_code", 0, "Success|fr|Succès|de|Erfolg|kt|seikou"},
    {"__ZEL__DynAvailTime", 0, "No Refresh|de|keine Aktualisierung"},
    {"__ZEL__DynAvailTime", 5, "after 5 sec|de|nach 5 Sek."},
    {"__ZEL__DynAvailTime", 10, "after 10 sec|de|nach 10 Sek."},
    {"__ZEL__DynAvailTime", 20, "after 20 sec|de|nach 20 Sek."},
    {"__ZEL__DynAvailTime", 30, "after 30 sec|de|nach 30 Sek."},
    {"__ZEL__DynAvailTime", 60, "after 60 sec|de|nach 60 Sek."},
    {"__ZEL__StaticAvailTime", 0, "No Refresh|de|keine Aktualisierung"},
    {"__ZEL__StaticAvailTime", 120, "after 2 min|de|nach 2 Min."},
    {"__ZEL__StaticAvailTime", 300, "after 5 min|de|nach 5 Min."},
    {"__ZEL__StaticAvailTime", 600, "after 10 min|de|nach 10 Min."},
    {"__ZEL__StaticAvailTime", 1200, "after 20 min|de|nach 20 Min."},
    {"__ZEL__StaticAvailTime", 1800, "after 30 min|de|nach 30 Min."},
    {"__ZEL__StaticAvailTime", 3600, "after 60 min|de|nach 60 Min."},
    {"__ZEL__RefreshOnConnect", 1, "Refresh Data Set|de|Datensatz Aktualisieren"},
    {"__ZEL__RefreshOnConnect", 0, "No Refresh|de|keine Aktualisierung "},
    {"__ZEL__InterfaceVersion", 252, "unknown"},
    {"__ZEL__InterfaceVersion", 0, "Varnel IDL"},
    {"__ZEL__InterfaceVersion", 1, "FDT 1.2"},
    {"input_transfer_function", 251, "None|fr|Néant|de|Kein|kt|nasi"},
};
// clang-format on

TEST_F(PreparedComponentTest, OwnEntriesHaveTheirTextsAndNoHelp) {
  for (const auto& [variable, value, description] : kOwnEntries) {
    // Builds the entry's variable afresh and looks the entry up by value in the built type.
    const auto entry = host().buildVariable(variable)->type()->enumeration(value);
    ASSERT_TRUE(entry) << variable << " " << value;
    // Exact comparison: __ZEL__RefreshOnConnect's entry 0 must keep its trailing space after
    // "keine Aktualisierung", unlike the same German text in the two refresh-time variables.
    EXPECT_EQ(entry->description(), std::string(description)) << variable << " " << value;
    // Every own entry listed has an empty help.
    EXPECT_EQ(entry->help(), std::string()) << variable << " " << value;
  }
}

}  // namespace
}  // namespace dd::testing
