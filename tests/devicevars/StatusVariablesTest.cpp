// device_status and the eighteen device-specific status bytes as the host holds them after
// a build through the loaded component: label, help, class, handling, type, bit bound, and
// every bit with its text, status class flags and output status records.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "HostReadings.hpp"
#include "LoadedComponent.hpp"

namespace dd::testing {
namespace {

// Status class flag indices as the host reports them through flags().on(); the JSON output of the
// status command names 5 misc and 15 ignore in a temporary master.
constexpr std::int32_t kMisc = 5;
constexpr std::int32_t kMoreStatus = 13;
constexpr std::int32_t kIgnoreInTemporaryMaster = 15;

// One output status record of a bit's status class, compared as a whole.
struct Record {
  std::int32_t kind;  // 0 dynamic variable, 2 analog output
  // Read from flag 0 of the record.
  bool manual;
  // Read from flag 1 of the record.
  bool bad;
  friend bool operator==(const Record&, const Record&) = default;
  friend void PrintTo(const Record& r, std::ostream* out) {
    *out << "{kind " << r.kind << ", manual " << r.manual << ", bad " << r.bad << '}';
  }
};

// One expected bit entry; unless a case says otherwise a bit expects only the misc flag and no
// output status records, which holds for every bit of the eighteen device-specific bytes.
struct Bit {
  std::int32_t mask;
  std::string_view text;
  std::vector<std::int32_t> flags = {kMisc};
  std::vector<Record> records = {};
};

// classFlags lists the expected class flags in order; bound is the expected bit enumeration bound,
// in every case here the highest mask among its bits, e.g. 0x40 for xmtr_specific_status_2, whose
// bits end at 0x40.
struct StatusVariableCase {
  std::string_view name;
  std::string_view label;
  std::vector<std::int32_t> classFlags;
  std::int32_t bound;
  std::vector<Bit> bits;
};

void PrintTo(const StatusVariableCase& c, std::ostream* out) {
  *out << c.name;
}

// Only the English segment, the part before the first '|', is compared in full; the rest of the
// help is checked for its language markers.
constexpr std::string_view kDeviceStatusHelpEnglish =
    "Field Device Status- Data indicating that the Field Device has detected condition(s) in the Field Device relating to: its hardware / the validity of a variable / its operating status / an internal process.";

// Class flags shared by all eighteen device-specific bytes; device_status expects 7 and 10
// instead.
const std::vector<std::int32_t> kDeviceSpecificClasses = {8, 9, 10};

// Built once on the first call and returned by reference, so the parameterized test and the plain
// tests below share one list. The bits of each case are listed in ascending mask order, the order
// the test expects from the host. device_status has all eight bits, each with its own flags and
// records; a mask missing from a device-specific byte, such as 0x04 of xmtr_specific_status_2, has
// no entry and shows up in the status command as a bit without text.
const std::vector<StatusVariableCase>& statusCases() {
  // clang-format off
  static const std::vector<StatusVariableCase> cases = {
      {"device_status", "Device status|de|Gerätestatus", {7, 10}, 128, {
          {0x01, "Process applied to the primary variable is outside the operating limits of the field device|fr|Variable primaire hors limites|de|Prozeß der Hauptvariablen ist außerhalb des Arbeitsbereiches des Feldgeräts|kt|purosesuno itizinyuuryokuga fwi-rudodebaisuno opere-thinngurimiltutowo koeteimasu", {}, {{0, false, true}}},
          {0x02, "Process applied to the non-primary variable is outside the operating limits of the field device|fr|Variable non primaire hors lim.|de|Prozeß der Nebenvariablen ist außerhalb des Arbeitsbereiches des Feldgeräts|kt|purosesuno itiziigainonyuuryokuga fwi-rudodebaisuno opere-thinngurimiltutowo koeteimasu", {}, {{0, false, true}}},
          {0x04, "Analog output 1 and its digital representation are outside the operating range limits, and not responding to input|fr|Var prim & sortie analog 1 sat|de|Analogausgang 1 und der digitale Wert sind außerhalb Meßbereich, keine Reaktion auf Eingangswert|kt|anarogusyuturyoku1to dezitaruhyouziga opere-thinngurennzirimiltutowo koeteimasu, nyuuryokuni outousimasenn", {}, {{2, false, true}}},
          {0x08, "Analog output 1 and its digital representation are in fixed mode, and not responsive to input changes|fr|Var prim & sortie analog 1 const|de|Analogausgang 1 und der digitale Wert sind auf Festwert, keine Uebereinstimmung mit Eingangswert|kt|anarogusyuturyoku1to dezitaruhyouziga koteimo-doni naltuteimasu, nyuuryokuga hennkasitemo outousimasenn", {}, {{2, true, false}}},
          {0x10, "Field device has more status available|fr|Il y a d'autres infos d'état|de|Feldgerät hat mehr Statusinformationen|kt|fwi-rudodebaisuniha madasute-tasuga nokoltuteimasu", {kMoreStatus}},
          {0x20, "A reset or self test of the field device has occurred, or power has been removed and reapplied|fr|Démarrage initial|de|Feldgerät Kaltstart oder Selbsttest erfolgt, bzw.Energiezufuhr war unterbrochen|kt|fwi-rudodebaisuwo riseltutomataha seruhutesutosuruka, denngennwo irenaositekudasai", {kMisc}},
          {0x40, "A modification has been made to the configuration of the field device|fr|La configuration a changé|de|Feldgerät Konfiguration wurde verändert", {kMisc, kIgnoreInTemporaryMaster}},
          {0x80, "Field device has malfunctioned due to a hardware error or failure|fr|Mauvais fonctionnement instr.|de|Fehlfunktion Feldgerät: Gerätefehler oder Ausfall|kt|fwi-rudodebaisuha ha-dowheaera- mataha kosyounotame seizyounidousasimasenn", {kMoreStatus}},
      }},
      {"xmtr_specific_status_0", "Failure state 0|de|Ausfallstatus 0", kDeviceSpecificClasses, 0x80, {
          {0x02, "Memory error|de|Speicher fehlerhaft"},
          {0x04, "Data error in EEPROM|de|Datenfehler im EEPROM"},
          {0x08, "Invalid configuration|de|ungültige Konfiguration"},
          {0x10, "Invalif hardware ID|de|ungültige Hardware-Kennung"},
          {0x20, "Unknown NUH code|de|Unbekannte NUH-Kennung"},
          {0x40, "Malfunction of transmitter 2|de|Messumformer 2 fehlerhaft"},
          {0x80, "Malfunction of transmitter 1|de|Messumformer 1 fehlerhaft"},
      }},
      {"xmtr_specific_status_1", "Failure state 1|de|Ausfallstatus 1", kDeviceSpecificClasses, 0x80, {
          {0x01, "VTQ message sensor 1 / IsFET 1 (IsFET leak current 1> 400 nA)|de|VTQ-Meldung Sensor 1/IsFET-Leckstrom 1>400 nA"},
          {0x02, "VTQ message sensor 2 / IsFET 2 (IsFET leak current 1> 400 nA)|de|VTQ-Meldung Sensor 2/IsFET-Leckstrom 2>400 nA"},
          {0x04, "Temperature sensor 1 defective|de|Temperaturfühler 1 fehlerhaft"},
          {0x08, "Temperature sensor 2 defective|de|Temperaturfühler 2 fehlerhaft"},
          {0x10, "RVN communication failure|de|Ausfall RVN-Kommunikation"},
          {0x20, "Assembly has not reached service position|de|Armatur hat Serviceposition nicht erreicht"},
          {0x40, "Assembly has not reached measuring position|de|Armatur hat Messposition nicht erreicht"},
          {0x80, "Revolver does not turn|de|Revolver dreht nicht"},
      }},
      {"xmtr_specific_status_2", "Failure state 2|de|Ausfallstatus 2", kDeviceSpecificClasses, 0x40, {
          {0x01, "Revolver end position recognition defective|de|Revolver Endlagererkennung fehlerhaft"},
          {0x02, "Data error in RVN EEPROM|de|Datenfehler in RVN-EEPROM"},
          {0x08, "Delta limit exceeded|de|Delta-Schwelle überschritteny"},
          {0x10, "Cleaner empty|de|Reiniger leer"},
          {0x20, "Buffer 1 empty|de|Puffer 1 leer"},
          {0x40, "Buffer 2 empty|de|Puffer 2 leer"},
      }},
      {"xmtr_specific_status_3", "Failure state 3|de|Ausfallstatus 3", kDeviceSpecificClasses, 0x80, {
          {0x01, "RVN programme interrupted|de|RVN-Programm abgebrochen"},
          {0x08, "Compressed air failure|de|Druckluftausfall"},
          {0x10, "Water failure|de|Wasserausfall"},
          {0x40, "VTQ fault reference electrode 1|de|VTQ-Meldung Referenzelektrode 1"},
          {0x80, "VTQ fault reference electrode 2|de|VTQ-Meldung Referenzelektrode 2"},
      }},
      {"xmtr_specific_status_4", "Failure state 4|de|Ausfallstatus 4", kDeviceSpecificClasses, 0x40, {
          {0x01, "Outside set slope range for sensor 1|de|eingestellter Steiheitsbereich Sensor 1 verlassen"},
          {0x02, "Outside set zero point for sensor 1|de|eingestellter Nullpunktsbereich Sensor 1 verlassen"},
          {0x04, "Outside set offset range for sensor 1|de|eingestellter Offsetbereich Sensor 1 verlassen"},
          {0x08, "Outside set slope range for sensor 2|de|eingestellter Steiheitsbereich Sensor 2 verlassen"},
          {0x10, "Outside set zero point for sensor 2|de|eingestellter Nullpunktsbereich Sensor 2 verlassen"},
          {0x20, "Outside set offset range for sensor 2|de|eingestellter Offsetbereich Sensor 2 verlassen"},
          {0x40, "Delta limit exceeded|de|Delta-Schwelle überschritten"},
      }},
      {"xmtr_specific_status_5", "Failure state 5|de|Ausfallstatus 5", kDeviceSpecificClasses, 0x20, {
          {0x01, "MRL / electrode status of sensor 1 bad|de|MRL / Elektrodenzustand 1 schlecht"},
          {0x02, "MRL / electrode status of sensor 2 bad|de|MRL / Elektrodenzustand 2 schlecht"},
          {0x08, "Buffer difference of input 1 too small|de|Pufferdifferenz Kreis 1 zu gering"},
          {0x10, "Meas. value input 1 unstable|de|Messwert Kreis 1 nicht stabil"},
          {0x20, "Calibration aborted|de|Kalibrierung abgebrochen"},
      }},
      {"xmtr_specific_status_6", "Failure state 6|de|Ausfallstatus 6", kDeviceSpecificClasses, 0x80, {
          {0x01, "Buffer difference of input 2 too small|de|Pufferdifferenz Kreis 2 zu gering"},
          {0x02, "Meas. value input 2 unstable|de|Messwert Kreis 2 nicht stabil"},
          {0x04, "Cleaner almost empty|de|Reiniger fast leer"},
          {0x08, "Buffer 1 almost empty|de|Puffer 1 fast leer"},
          {0x10, "Buffer 2 almost empty|de|Puffer 2 fast leer"},
          {0x20, "Actuator failure|de|Versagen Stellantrieb"},
          {0x40, "Dosing time monitor|de|Dosierzeitalarm"},
          {0x80, "Measuring range of main parameter 1 undershot|de|Messbereich Hauptparameter 1 unterschritten"},
      }},
      {"xmtr_specific_status_7", "Failure state 7|de|Ausfallstatus 7", kDeviceSpecificClasses, 0x80, {
          {0x01, "Measuring range of main parameter 2 undershot|de|Messbereich Hauptparameter 2 unterschritten"},
          {0x02, "Measuring range of main parameter 1 exceeded|de|Messbereich Hauptparameter 1 überschritten"},
          {0x04, "Measuring range of main parameter 2 exceeded|de|Messbereich Hauptparameter 2 überschritten"},
          {0x08, "Temperature measuring range 1 undershot|de|Temperaturbereich 1 unterschritten"},
          {0x10, "Temperature measuring range 2 undershot|de|Temperaturbereich 2 unterschritten"},
          {0x20, "Temperature measuring range 1 exceeded|de|Temperaturbereich 1 überschritten"},
          {0x40, "Temperature measuring range 2 exceeded|de|Temperaturbereich 2 überschritten"},
          {0x80, "Current output 1 below range|de|Strombereich Stromausgang 1 unterschritten"},
      }},
      {"xmtr_specific_status_8", "Failure state 8|de|Ausfallstatus 8", kDeviceSpecificClasses, 0x80, {
          {0x01, "Current output 1 above range|de|Strombereich Stromausgang1 überschritten"},
          {0x02, "Current output 2 below range|de|Strombereich Stromausgang 2 unterschritten"},
          {0x04, "Current output 2 above range|de|Strombereich Stromausgang 2 überschritten"},
          {0x08, "Setpoint exceeded controller / limit contactor 1|de|Sollwert Regler / Grenzwertgeber 1 überschritten"},
          {0x10, "Setpoint exceeded controller / limit contactor 2|de|Sollwert Regler / Grenzwertgeber 2 überschritten"},
          {0x20, "Setpoint exceeded controller / limit contactor 3|de|Sollwert Regler / Grenzwertgeber 3 überschritten"},
          {0x40, "Setpoint exceeded controller / limit contactor 4|de|Sollwert Regler / Grenzwertgeber 4 überschritten"},
          {0x80, "Setpoint exceeded controller / limit contactor 5|de|Sollwert Regler / Grenzwertgeber 5 überschritten"},
      }},
      {"xmtr_specific_status_9", "Failure state 9|de|Ausfallstatus 9", kDeviceSpecificClasses, 0x10, {
          {0x02, "Temperature 1, table value undershot|de|Tabellenwert Temperatur 1 unterschritten"},
          {0x04, "Temperature 2, table value undershot|de|Tabellenwert Temperatur 2 unterschritten"},
          {0x08, "Temperature 1, table value exceeded|de|Tabellenwert Temperatur 1 überschritten"},
          {0x10, "Temperature 2, table value exceeded|de|Tabellenwert Temperatur 2 überschritten"},
      }},
      {"xmtr_specific_status_10", "Failure state 10|de|Ausfallstatus 10", kDeviceSpecificClasses, 0x80, {
          {0x01, "Range for current output 1 too small|de|Stromausgangsbereich 1 zu klein"},
          {0x02, "Range for current output 2 too small|de|Stromausgangsbereich 2 zu klein"},
          {0x40, "Delta limit buffer 1 exceeded|de|Delta-Schwelle Puffer 1 überschritten"},
          {0x80, "Delta limit buffer 2 exceeded|de|Delta-Schwelle Puffer 2 überschritten"},
      }},
      {"xmtr_specific_status_11", "Function control 1|de|Funktionskontrolle 1", kDeviceSpecificClasses, 0x04, {
          {0x04, "RVN service switch active|de|RVN-Serviceschalter aktiv"},
      }},
      {"xmtr_specific_status_12", "Function control 2|de|Funktionskontrolle 2", kDeviceSpecificClasses, 0x20, {
          {0x10, "Current simulation active|de|Stromsimulation aktiv"},
          {0x20, "Service function active|de|Servicefunktion aktiv"},
      }},
      {"xmtr_specific_status_13", "Function control 3|de|Funktionskontrolle 3", kDeviceSpecificClasses, 0x04, {
          {0x04, "Download active|de|Download aktiv"},
      }},
      {"xmtr_specific_status_14", "Function control 4|de|Funktionskontrolle 4", kDeviceSpecificClasses, 0x20, {
          {0x10, "Download error|de|Download-Fehler"},
          {0x20, "DAT updownload error|de|Datenfehler DAT-Baustein"},
      }},
      {"xmtr_specific_status_19", "Maintainance request 1|de|Wartungsbedarf 1", kDeviceSpecificClasses, 0x10, {
          {0x01, "GWN channel 1 alarm|de|GWN-Alarm Kanal 1"},
          {0x02, "GWN channel 2 alarm|de|GWN-Alarm Kanal 2"},
          {0x10, "Calibration timer run out|de|Kalibriertimer abgelaufen"},
      }},
      {"xmtr_specific_status_20", "Maintainance request 2|de|Wartungsbedarf 2", kDeviceSpecificClasses, 0x80, {
          {0x10, "Dynamic range of pH convertor 1 exceeded|de|Dynamik-Bereich pH-Wandler 1 überschritten"},
          {0x20, "Dynamic range of pH convertor 2 exceeded|de|Dynamik-Bereich pH-Wandler 2 überschritten"},
          {0x40, "Dynamic range of reference convertor 1 exceeded|de|Dynamik-Bereich Referenz-Wandler 1 überschritten"},
          {0x80, "Dynamic range of reference convertor 2 exceeded|de|Dynamik-Bereich Referenz-Wandler 2 überschritten"},
      }},
      {"xmtr_specific_status_21", "Maintainance request 3|de|Wartungsbedarf 3", kDeviceSpecificClasses, 0x40, {
          {0x01, "VTQ message IsFET sensor 1 (IsFET leak current 1>200 nA)|de|VTQ-Meldung IsFET-Sensor 1 (IsFET-Leckstrom 1>200 nA)"},
          {0x02, "VTQ message IsFET sensor 2 (IsFET leak current 2>200 nA)|de|VTQ-Meldung IsFET-Sensor 2 (IsFET-Leckstrom 2>200 nA)"},
          {0x08, "Current input 1 below range|de|Strombereich Stromeingang 1 unterschritten"},
          {0x10, "Current/resistance input 1 above range|de|Strombereich Strom-/Widerstandseingang 1 überschritten"},
          {0x20, "Current input 2 below range|de|Strombereich Stromeingang 2 unterschritten"},
          {0x40, "Current input 2 above range|de|Strombereich Stromeingang 2 überschritten"},
      }},
  };
  // clang-format on
  return cases;
}

// Flattens the output status list of a status class into plain records. An unset kind reads as -1
// and an unset flag as false, and the check that both flags are set keeps an untouched flag from
// passing as false.
std::vector<Record> recordsOf(const host::StatusClass& statusClass) {
  std::vector<Record> records;
  for (const auto& r : statusClass.outputStatus()->entries()) {
    // Flag 0 gives manual and flag 1 gives bad, in the field order of Record.
    records.push_back(
        {r->kind().value_or(-1), r->flag(0).value_or(false), r->flag(1).value_or(false)});
    EXPECT_TRUE(r->flag(0).has_value() && r->flag(1).has_value()) << "both record flags set";
  }
  return records;
}

// Joins the fixture that prepares the loaded component with the per-byte case.
class StatusVariableTest : public PreparedComponentTest,
                           public ::testing::WithParamInterface<StatusVariableCase> {};

// Each byte is built twice; the second build must give the same label, class, handling, type and
// bits as the first.
TEST_P(StatusVariableTest, DecodesItsBits) {
  const auto& c = GetParam();
  for (int build = 1; build <= 2; ++build) {
    SCOPED_TRACE("build " + std::to_string(build));
    const auto variable = host().buildVariable(c.name);
    EXPECT_EQ(variable->label(), std::string(c.label));
    // classFlagsOn yields {-1} when a class flag was left untouched, so every flag must have been
    // set or cleared, with only the expected ones on.
    EXPECT_EQ(classFlagsOn(*variable), c.classFlags);
    // Every status byte is read only.
    EXPECT_EQ(handlingOf(*variable), HandlingSeen::Read);
    EXPECT_FALSE(variable->constantUnit());
    const auto& type = *variable->type();
    // All nineteen bytes expect type code 5 and size 1; the bits live in bitEnumerations only, so
    // the plain enumeration list must stay empty.
    EXPECT_EQ(type.code(), 5);
    EXPECT_EQ(type.size(), 1);
    EXPECT_EQ(type.bitEnumBound(), c.bound);
    EXPECT_TRUE(type.enumerations().empty());

    // ASSERT stops this build's checks when the counts differ, so the indexing below stays inside
    // both lists.
    ASSERT_EQ(type.bitEnumerations().size(), c.bits.size());
    for (std::size_t i = 0; i < c.bits.size(); ++i) {
      const auto& expected = c.bits[i];
      // The host keeps bits as mask and entry pairs; the pair's mask and the entry's own mask must
      // both match.
      const auto& [mask, entry] = type.bitEnumerations()[i];
      SCOPED_TRACE("bit " + std::to_string(expected.mask));
      EXPECT_EQ(mask, expected.mask) << "bits in ascending mask order";
      EXPECT_EQ(entry->mask(), expected.mask);
      EXPECT_EQ(entry->description(), std::string(expected.text));
      // Help must be set to an empty text, not left unset; actions and variable class must stay
      // unset on each bit.
      EXPECT_EQ(entry->help(), "");
      EXPECT_FALSE(entry->actions());
      EXPECT_FALSE(entry->varClass());
      // Every bit has a status class with an output status list, even when it holds no flags, as
      // for bits 0x01 to 0x08 of device_status, or no records, as for every device-specific bit.
      ASSERT_TRUE(entry->statusClass());
      // Compared in order, so 0x40 of device_status expects 5 before 15.
      EXPECT_EQ(entry->statusClass()->flags().on(), expected.flags);
      ASSERT_TRUE(entry->statusClass()->outputStatus());
      EXPECT_EQ(recordsOf(*entry->statusClass()), expected.records);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, StatusVariableTest, ::testing::ValuesIn(statusCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Counts distinct names, so a duplicate entry lowers the count below nineteen: device_status,
// bytes 0 to 14 and bytes 19 to 21.
TEST(StatusVariableCases, CoverTheNineteenBytes) {
  std::set<std::string_view> names;
  for (const auto& c : statusCases()) names.insert(c.name);
  EXPECT_EQ(names.size(), 19u);
}

// The help must start with the English text and carry fr, de and kt segments in that order, with
// kt last; the only action must name header_status_update.
TEST_F(PreparedComponentTest, DeviceStatusHasHelpInFourLanguagesAndItsAction) {
  const auto variable = host().buildVariable("device_status");
  ASSERT_TRUE(variable->help());
  // Help is held as one text with '|'-separated language segments.
  const std::string& help = *variable->help();
  EXPECT_EQ(help.substr(0, help.find('|')), kDeviceStatusHelpEnglish);
  const auto fr = help.find("|fr|");
  const auto de = help.find("|de|");
  const auto kt = help.find("|kt|");
  // A missing marker yields npos, which fails this check: a missing fr or kt directly, a missing
  // de through de < kt.
  EXPECT_TRUE(fr != std::string::npos && fr < de && de < kt && kt != std::string::npos);
  // Searching from kt + 4 skips the marker itself; another '|' after it would mean a further
  // segment.
  EXPECT_EQ(help.find('|', kt + 4), std::string::npos) << "nothing after the |kt| segment";

  ASSERT_TRUE(variable->actions());
  ASSERT_EQ(variable->actions()->entries().size(), 1u);
  EXPECT_TRUE(variable->actions()->entries()[0]->names("header_status_update", 4));
}

// The eighteen bytes other than device_status expect neither help nor actions; each is built once
// here.
TEST_F(PreparedComponentTest, TheDeviceSpecificBytesHaveNoHelpAndNoActions) {
  for (const auto& c : statusCases()) {
    if (c.name == "device_status") continue;
    const auto variable = host().buildVariable(c.name);
    EXPECT_FALSE(variable->help()) << c.name;
    EXPECT_FALSE(variable->actions()) << c.name;
  }
}

// Label, help, handling, class, type; the status flags of each bit in their order (0x40:
// misc, then ignore in a temporary master); the action list last.
TEST_F(PreparedComponentTest, DeviceStatusBuildsInItsOrder) {
  // Turns call recording on before the build so that its calls can be read back.
  host().recorder().setEnabled(true);
  host().buildVariable("device_status");
  const auto& calls = host().recorder().calls();
  std::vector<std::string> groups;
  for (const auto& call : calls) {
    const std::string& op = call.operation;
    if (op == "IDDVariable.Label" || op == "IDDVariable.Help" || op == "IDDVarType.SetCode" ||
        op == "IDDVarType.SetBitEnumBound" || op == "IDDVariable.SetActions") {
      groups.push_back(op);
    } else if (op == "IDDVariable.SetHandling" && call.arguments.at(1) == "True") {
      groups.push_back("handling " + call.arguments.at(0));
    } else if (op == "IDDVarClass.Set" && call.arguments.at(1) == "True") {
      groups.push_back("class " + call.arguments.at(0));
    }
  }
  EXPECT_EQ(groups,
            (std::vector<std::string>{"IDDVariable.Label", "IDDVariable.Help", "handling 1",
                                      "class 7", "class 10", "IDDVarType.SetCode",
                                      "IDDVarType.SetBitEnumBound", "IDDVariable.SetActions"}));
  // Status class flags are set per bit in mask order: 13 for 0x10, 5 for 0x20, 5 and 15 for 0x40,
  // 13 for 0x80; bits 0x01 to 0x08 have no flags and set none, and no call passing False is
  // expected.
  EXPECT_EQ(callsOf(host().recorder(), "IDDStatusClass.Set"),
            (std::vector<std::string>{"13, True", "5, True", "5, True", "15, True", "13, True"}));
  // One SetValue per bit, the masks in ascending decimal form, 1 for 0x01 up to 128 for 0x80.
  EXPECT_EQ(callsOf(host().recorder(), "IDDBitEnumValue.SetValue"),
            (std::vector<std::string>{"1", "2", "4", "8", "16", "32", "64", "128"}));
}

// A rebuild makes new entries, status classes and output status lists: nothing of the
// earlier build is shared with the new one.
TEST_F(PreparedComponentTest, ARebuildMakesNewBitEntriesAndStatusClasses) {
  // Done for device_status, whose bits carry records, and for a device-specific byte with six
  // bits.
  for (const std::string_view name : {"device_status", "xmtr_specific_status_2"}) {
    // Held, so that no object of the first build is freed and its address reused.
    std::vector<std::shared_ptr<const void>> first;
    // Holds each entry with its status class and output status list, three objects per bit.
    for (const auto& [mask, entry] : host().buildVariable(name)->type()->bitEnumerations()) {
      first.push_back(entry);
      first.push_back(entry->statusClass());
      first.push_back(entry->statusClass()->outputStatus());
    }
    const auto& bits = host().buildVariable(name)->type()->bitEnumerations();
    // Both builds must give the same number of bits, three held objects per bit of the first.
    ASSERT_EQ(bits.size() * 3, first.size());
    // Raw addresses of the first build; any of them found again in the second build would mean a
    // shared object.
    std::set<const void*> earlier;
    for (const auto& object : first) earlier.insert(object.get());
    for (const auto& [mask, entry] : bits) {
      // Each of the three objects of every new bit is checked, so even one reused status class or
      // output status list fails.
      EXPECT_FALSE(earlier.contains(entry.get())) << name << " bit " << mask;
      EXPECT_FALSE(earlier.contains(entry->statusClass().get())) << name << " bit " << mask;
      EXPECT_FALSE(earlier.contains(entry->statusClass()->outputStatus().get()))
          << name << " bit " << mask;
    }
  }
}

}  // namespace
}  // namespace dd::testing
