// The seven code tables as the host holds them, and the variables that copy their entries:
// stored order, bounds, the texts of telling rows, and copies that take the description and
// never the help.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LoadedComponent.hpp"
#include "VariableState.hpp"

namespace dd::testing {
namespace {

// Collects the value of each entry of v's enumerated type in the order the type yields them,
// without sorting. The table test can then check stored order, the last value and the highest
// value from one list.
std::vector<std::int32_t> storedValues(const host::Variable& v) {
  std::vector<std::int32_t> values;
  for (const auto& e : v.type()->enumerations()) values.push_back(e.value);
  return values;
}

// Builds the inclusive run first..last. For example, ascending(1, 113) gives the 113 company codes
// 1 to 113. The run is empty when first is greater than last.
std::vector<std::int32_t> ascending(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> values;
  for (std::int32_t v = first; v <= last; ++v) values.push_back(v);
  return values;
}

// Takes a by value, so the caller's vector is left unchanged, then appends b. For example,
// join({0, 1}, kReserved) gives {0, 1, 250, 251, 252, 253}, the whole expected write_protect_code
// table.
std::vector<std::int32_t> join(std::vector<std::int32_t> a, const std::vector<std::int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The four values that close five of the tables. ReservedRowsReadTheSameInEveryTable pairs
// kReserved[i] with kReservedTexts[i] by index, so the two arrays must keep the same length and
// order.
const std::vector<std::int32_t> kReserved = {250, 251, 252, 253};

// Expected shape of one code table. bound is both the expected enumeration bound and the highest
// stored value, and count is the number of entries. head is checked only as a prefix: for
// units_code it pins 13 of 173 values, while for the other tables it spans the whole table (113 +
// 4 = 117 for company codes).
struct CodeTable {
  std::string_view name;
  std::int32_t bound;
  std::size_t count;
  std::vector<std::int32_t> head;  // the first values in stored order
  std::int32_t last;
};

// clang-format off
const std::vector<CodeTable> kCodeTables = {
    {"units_code", 253, 173, {248, 247, 246, 245, 243, 242, 241, 240, 32, 33, 34, 35, 1}, 253},
    {"company_identification_code", 253, 117, join(ascending(1, 113), kReserved), 253},
    {"transfer_function_code", 253, 13, join({0, 1, 2, 3, 4, 5, 231, 232, 233}, kReserved), 253},
    {"alarm_selection_code", 253, 7, join({0, 1, 239}, kReserved), 253},
    {"write_protect_code", 253, 6, join({0, 1}, kReserved), 253},
    {"physical_signaling_codes", 6, 5, {0, 1, 2, 3, 6}, 6},
    {"flag_assignment", 4, 3, {1, 2, 4}, 4},
};
// clang-format on

TEST_F(PreparedComponentTest, CodeTablesAreLocalEnumerationsInStoredOrder) {
  for (const auto& table : kCodeTables) {
    SCOPED_TRACE(table.name);
    const auto v = host().buildVariable(table.name);
    // Code tables carry no label and no help, and leave both handling slots, 0 and 1, unset rather
    // than false.
    EXPECT_FALSE(v->label());
    EXPECT_FALSE(v->help());
    EXPECT_FALSE(v->handling(0).has_value());
    EXPECT_FALSE(v->handling(1).has_value());
    // Exactly one class flag, 12, is on; the list of flags that are on is compared whole.
    EXPECT_EQ(v->varClass()->flags().on(), std::vector<std::int32_t>{12});
    // Type code 4 with size 1 is what the inspector prints as "ENUMERATED, size 1" for units_code.
    EXPECT_EQ(v->type()->code(), 4);
    EXPECT_EQ(v->type()->size(), 1);
    EXPECT_EQ(v->type()->enumBound(), table.bound);
    const auto values = storedValues(*v);
    // Fatal, so the prefix check below never walks past the end of a shorter list; a wrong count
    // ends the test at that table.
    ASSERT_EQ(values.size(), table.count);
    // The three-iterator std::equal compares only head.size() values from the start of values.
    EXPECT_TRUE(std::equal(table.head.begin(), table.head.end(), values.begin()));
    // units_code starts at 248 yet ends at 253, so stored order is not ascending and the
    // last-value and highest-value checks are not the same check.
    EXPECT_EQ(values.back(), table.last);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), table.bound);
    // A sorted copy leaves values in stored order. After sorting, any duplicate sits next to its
    // twin, and adjacent_find returns end only when no two neighbours are equal.
    std::vector<std::int32_t> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each value once";
  }
}

// One entry's expected texts, in the segment form "English|fr|...|de|...|kt|...". An empty help in
// a row means the entry's help must read "" exactly.
struct CodeRow {
  std::string_view table;
  std::int32_t value;
  std::string_view description;
  std::string_view help;
};

// clang-format off
const CodeRow kTellingRows[] = {
    {"units_code", 248, "mS/m", ""},
    {"units_code", 247, "µS/m", ""},
    {"units_code", 242, "MOhm'cm", ""},
    {"units_code", 240, "S/m", ""},
    {"units_code", 32, "degC|fr|°C|de|°C|kt|.b.degC.e.", "Degrees Celsius|fr|Degrés Celsius|de|Grad Celsius|kt|.b.Deg .e.serusiusu"},
    // The unit variables show degF in every language, as they show degC.
    {"units_code", 33, "degF|fr|°F|de|°F|kt|.b.degF.e.", "Degrees Fahrenheit"},
    {"units_code", 59, "pH|kt|.b.pH.e.", "pH|fr|pH|de|pH-Wert|kt|.b.pH.e."},
    {"units_code", 57, "%|kt|%", "Percent|fr|Pour-cent|de|Prozent|kt|pa-sennto"},
    {"units_code", 36, "mV|kt|.b.mV.e.", "Millivolts|fr|Millivolts|de|Millivolt|kt|miriboruto"},
    {"units_code", 1, "inH2O|fr|inH20|kt|.b.inH2O.e.", "Inches of Water at 68 Degrees Fahrenheit|fr|Pouces d'eau à 20°C (68°F)|de|Inch Wassersäule bei 20°C (68°F)|kt|innti suityuu .b.at 68 deg .e.fwa-rennhaito"},
    {"units_code", 114, "in/s", "Inches per Second- Unit for speed.|fr|Pouces par seconde|de|Inch pro Sekunde"},
    {"units_code", 68, "N", "Newton- Unit of force."},
    {"units_code", 151, "ft.in16|fr|ft.en16|kt|.b.ft.in16.e.", ""},
    {"company_identification_code", 17, "Quell + Mark", ""},
    {"company_identification_code", 100, "Oval|kt|o-baru", ""},
    {"write_protect_code", 0, "No|fr|Non|de|Nein|kt|.b.No.e.", "Not Write Protected|fr|Non protégé en écriture|de|Nicht schreibgesch.|kt|kakikomikinnsini naltuteimasenn"},
    {"write_protect_code", 1, "Yes|fr|Oui|de|Ja|kt|.b.Yes.e.", "Write Protected|fr|Protégé en écriture|de|Schreibgeschützt|kt|kakikomikinnsi desu"},
    {"alarm_selection_code", 0, "Hi|fr|Haut|de|Hoch", "High|fr|Haut|de|Hoch|kt|hai"},
    {"alarm_selection_code", 239, "Hold last out valu|fr|Figer der val sortie|de|L.Wert Ausg.geh.|kt|saisinn ho-rudoti", "Hold Last Output Value|fr|Conserver la dernière valeur de sortie|de|Letzt.Wert Ausg.gehalt|kt|saigono syuturyokutiwo ho-rudo"},
    {"flag_assignment", 2, "Command #39, EEPROM cntrl, required|fr|Cde 39, EEPROM req|de|Befehl #39, EEPROM Steuerung benöt.|kt|komanndo #39, .b.EEPROM .e.konntoro-ru, rikuesuto", ""},
    {"physical_signaling_codes", 2, "RS-485|fr|RS 485|kt|.b.RS-485.e.", ""},
    {"physical_signaling_codes", 3, "RS-232|fr|RS 232|de|RS-232|kt|.b.RS-232.e.", "Standards designation.|fr|Désignation standard.|de|Standard Schnittstelle.|kt|hyouzyunn meisyou"},
    {"physical_signaling_codes", 6, "Spcl|fr|Spécial|de|Sonder|kt|supesyaru", ""},
    {"transfer_function_code", 0, "Linear|fr|Linéaire|de|Linear|kt|rinia", "Linear|fr|Linéaire|kt|rinia"},
    {"transfer_function_code", 5, "Square|fr|Carré|de|Quadrat", "Square"},
    {"transfer_function_code", 233, "Sq R to 5th P+SC|fr|R carrée p 5 + cs|de|Rad:5.Pot.+Sondk|kt|5zi kinnzi + supesyaru ka-bu", "Square Root to the Fifth Power Plus Special Curve|fr|Racine carrée à la puissance 5 plus courbe spéciale|de|Radiziert zur fünften Potenz plus Sonderkurve|kt|sukuwhea ru-to 5zi kinnzi purasu supesyaru ka-bu"},
};

// kReservedTexts[i] is the description of kReserved[i] in every table that holds it; for example,
// 251 reads "None|fr|Néant|de|Kein|kt|nasi".
const std::string_view kReservedTexts[] = {
    "Not used|fr|Non utilisé|de|Nicht verwendet|kt|siyousinai",
    "None|fr|Néant|de|Kein|kt|nasi",
    "Unknown|fr|Inconnu|de|Unbekannt|kt|mikakuninn",
    "Spcl|fr|Spécial|de|Sonder|kt|supesyaru",
};
// clang-format on

TEST_F(PreparedComponentTest, TellingRowsCarryTheirTexts) {
  // Each row is looked up with variable() on its table's name. A missing entry stops the whole
  // test, since the later rows would only add noise.
  for (const auto& [table, value, description, help] : kTellingRows) {
    const auto entry = host().variable(table)->type()->enumeration(value);
    ASSERT_TRUE(entry) << table << " " << value;
    // Description and help are compared whole, every language segment included, so a changed
    // translation fails here.
    EXPECT_EQ(entry->description(), std::string(description)) << table << " " << value;
    EXPECT_EQ(entry->help(), std::string(help)) << table << " " << value;
  }
}

// physical_signaling_codes and flag_assignment are left out because their tables hold no values
// from 250 to 253.
TEST_F(PreparedComponentTest, ReservedRowsReadTheSameInEveryTable) {
  for (const std::string_view table :
       {"units_code", "company_identification_code", "transfer_function_code",
        "alarm_selection_code", "write_protect_code"}) {
    for (std::size_t i = 0; i < kReserved.size(); ++i) {
      const auto entry = host().variable(table)->type()->enumeration(kReserved[i]);
      ASSERT_TRUE(entry) << table << " " << kReserved[i];
      EXPECT_EQ(entry->description(), std::string(kReservedTexts[i])) << table;
      // Reserved rows have an empty help in every table.
      EXPECT_EQ(entry->help(), "") << table;
    }
  }
}

// Every unit but the device's own, 151 and the reserved rows explains itself in a help text.
TEST_F(PreparedComponentTest, UnitsHaveAHelpTextButTheDevicesOwnAndReservedRows) {
  // Walks every stored units_code entry, not just the telling rows.
  for (const auto& [value, entry] : host().variable("units_code")->type()->enumerations()) {
    // Values from 240 up cover the device's own units 240 to 248 and the reserved 250 to 253. For
    // example, 248 "mS/m" has no help, while 32 "degC" has one.
    const bool withoutHelp = value >= 240 || value == 151;
    EXPECT_EQ(entry->help()->empty(), withoutHelp) << value;
  }
}

TEST_F(PreparedComponentTest, PhysicalSignalingCodesHaveNoEntriesFourAndFive) {
  // The bound is the highest value, 6, and not a count: the table holds {0, 1, 2, 3, 6}, five
  // entries with a gap at 4 and 5.
  const auto type = host().variable("physical_signaling_codes")->type();
  EXPECT_EQ(type->enumBound(), 6);
  EXPECT_FALSE(type->enumeration(4));
  EXPECT_FALSE(type->enumeration(5));
}

// The copying variables: each entry has the description the code table holds for its value
// and an empty help, even where the code table's entry has a help text.
struct Copy {
  std::string_view variable;
  std::string_view source;
};
// Each copying variable paired with the code table it takes entries from; four of them draw on
// units_code.
const Copy kCopies[] = {
    {"sensor_units", "units_code"},
    {"input_units", "units_code"},
    {"prime_unit", "units_code"},
    {"sensor2_digital_units", "units_code"},
    {"private_label_distributor", "company_identification_code"},
    {"analog_alarm_code", "alarm_selection_code"},
    {"write_protect", "write_protect_code"},
    {"physical_signaling_code", "physical_signaling_codes"},
};

TEST_F(PreparedComponentTest, CopiedEntriesTakeTheDescriptionAndNeverTheHelp) {
  // Counts copied entries whose source entry does have a help text, summed over all copies. This
  // shows the empty helps are dropped, not merely inherited as empty.
  std::size_t withSourceHelp = 0;
  for (const auto& [variable, source] : kCopies) {
    const auto copy = host().buildVariable(variable);
    const auto table = host().variable(source);
    // Fatal on an empty list, which would otherwise pass the inner loop without checking anything.
    ASSERT_FALSE(copy->type()->enumerations().empty()) << variable;
    for (const auto& [value, entry] : copy->type()->enumerations()) {
      // Every value a copy holds must exist in its source table.
      const auto original = table->type()->enumeration(value);
      ASSERT_TRUE(original) << variable << " " << value;
      EXPECT_EQ(entry->description(), original->description()) << variable << " " << value;
      EXPECT_EQ(entry->help(), "") << variable << " " << value;
      withSourceHelp += original->help()->empty() ? 0 : 1;
    }
  }
  // sensor_units alone gives 128. Of its 139 entries, only 151 and the ten values it holds from
  // 240 to 253 lack a help text.
  EXPECT_GT(withSourceHelp, 100u) << "most copied units have a help text in units_code";
}

TEST_F(PreparedComponentTest, InputTransferFunctionMixesACopiedAndAnOwnEntry) {
  // Two entries in stored order. Value 0 is copied from transfer_function_code, and 251 is the
  // variable's own entry, with the same text as the reserved 251 of the code tables.
  const auto type = host().buildVariable("input_transfer_function")->type();
  ASSERT_EQ(type->enumerations().size(), 2u);
  EXPECT_EQ(type->enumerations()[0].value, 0);
  EXPECT_EQ(type->enumeration(0)->description(), "Linear|fr|Linéaire|de|Linear|kt|rinia");
  // transfer_function_code's entry 0 has the help "Linear|fr|Linéaire|kt|rinia"; the copy takes
  // only the description.
  EXPECT_EQ(type->enumeration(0)->help(), "") << "the code table's help is not copied";
  EXPECT_EQ(type->enumerations()[1].value, 251);
  EXPECT_EQ(type->enumeration(251)->description(), "None|fr|Néant|de|Kein|kt|nasi");
}

// A unit that units_code describes but a variable does not accept has no description there.
TEST_F(PreparedComponentTest, SubsetsLeaveOutWhatTheyDoNotAccept) {
  const auto sensor = host().buildVariable("sensor_units")->type();
  const auto input = host().buildVariable("input_units")->type();
  const auto units = host().variable("units_code")->type();
  // 247 and 248 are device units and 66 a plain unit. All three exist in units_code and
  // input_units but not in sensor_units, which keeps 139 of the 173.
  for (const std::int32_t value : {247, 248, 66}) {
    EXPECT_TRUE(units->enumeration(value)) << value;
    EXPECT_FALSE(sensor->enumeration(value)) << value;
    EXPECT_TRUE(input->enumeration(value)) << value;
  }
  EXPECT_EQ(sensor->enumerations().size(), 139u);
  // manufacturer_id and device_type each hold a single own entry, 17 and 152, so their neighbours
  // 18 and 153 are absent.
  EXPECT_FALSE(host().buildVariable("manufacturer_id")->type()->enumeration(18));
  EXPECT_FALSE(host().buildVariable("device_type")->type()->enumeration(153));
}

}  // namespace
}  // namespace dd::testing
