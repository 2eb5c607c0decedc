// Every menu of the device, built through the loaded component: its label and its entries
// in order, with the kind of item each points at and its qualifiers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "LoadedComponent.hpp"
#include "MenuTestSupport.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::testing {
namespace {

// One menu as a build of it should come out: its name, its label and its entries in order.
struct ExpectedMenu {
  std::string name;
  std::optional<std::string> label;  // nothing: the build sets none
  // Each entry is the target's name, the kind of item it points at and its qualifier letters.
  std::vector<EntryView> entries;
};

// Shorthand for a variable entry, with qualifiers defaulting to "" for an entry that has none.
EntryView var(std::string name, std::string qualifiers = "") {
  return {std::move(name), ItemKind::kVariable, std::move(qualifiers)};
}
// Menu and method entries carry no qualifiers anywhere in this table, so these helpers take none.
EntryView menu(std::string name) {
  return {std::move(name), ItemKind::kMenu, ""};
}
EntryView method(std::string name) {
  return {std::move(name), ItemKind::kMethod, ""};
}

// The 18 status variables, 0 to 14 and 19 to 21.
std::vector<EntryView> statusVariables(const std::string& qualifiers) {
  std::vector<EntryView> entries;
  // The same qualifiers go on every entry: "DR" for the online diagnosis page and "" for
  // menu_Diagnosis.
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21}) {
    entries.push_back(var("xmtr_specific_status_" + std::to_string(n), qualifiers));
  }
  return entries;
}

// A contact's page: the contact, its unit and its three thresholds; offline pages show
// the contact without editing it.
ExpectedMenu limitSwitchPage(int n, bool online) {
  // For n 3 online, the page is Page_LimitSwitch3_Online, labelled "Limit Switch
  // 3|de|Grenzwertgeber 3", with the English and German texts split by "|de|".
  const std::string N = std::to_string(n);
  // Only the contact's qualifiers differ between the two pages, "DR" offline and none online. The
  // unit and the three thresholds carry none on either page.
  return {"Page_LimitSwitch" + N + (online ? "_Online" : ""),
          "Limit Switch " + N + "|de|Grenzwertgeber " + N,
          {var("lc" + N, online ? "" : "DR"), var("unitLC" + N), var("lc" + N + "AlarmThreshold"),
           var("lc" + N + "OffThreshold"), var("lc" + N + "OnThreshold")}};
}

// Takes the left list by value, appends the right one and returns the copy, so menu_Diagnosis can
// put its method and device_status ahead of the status variables.
std::vector<EntryView> operator+(std::vector<EntryView> a, const std::vector<EntryView>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// With `version` 0, so the online menu shows all its pages.
std::vector<ExpectedMenu> expectedMenus() {
  // Shared by Page_Calibration_online and Page_Calibration, which list the same ten entries, each
  // marked "D".
  const std::vector<EntryView> calibration = {
      var("zeroPointUnitCH1", "D"), var("zeroPointCH1", "D"), var("slopeCH1", "D"),
      var("timeCH1", "D"),          var("dateCH1", "D"),      var("zeroPointUnitCH2", "D"),
      var("zeroPointCH2", "D"),     var("slopeCH2", "D"),     var("timeCH2", "D"),
      var("dateCH2", "D")};
  // Shared by Page_Devicedata_Online and Page_Devicedata, which list the same ten entries.
  const std::vector<EntryView> deviceData = {var("tag", "D"),
                                             var("message", "D"),
                                             var("descriptor", "D"),
                                             var("final_assembly_number", "D"),
                                             var("date", "D"),
                                             var("software_revision", "D"),
                                             var("hardware_revision", "D"),
                                             var("universal_revision", "D"),
                                             var("transmitter_revision", "D"),
                                             var("request_preambles", "D")};
  // Shared by process_variables and menu_Observe, with no qualifiers.
  const std::vector<EntryView> processValues = {var("sensor_value"), var("sensor2_value"),
                                                var("analog_value")};

  // The order here must be the registration order of the menus, because the table test compares
  // these names in order with the registry's list. Page_Dravik lists dravAutomatik at positions 0
  // and 2: two entries for one variable.
  std::vector<ExpectedMenu> menus = {
      {"process_variables", "Process variables|de|Prozessvariablen", processValues},
      {"Page_Dravik",
       "Dravik / Dravane",
       {var("dravAutomatik", "D"), var("dravActiveProg", "D"), var("dravAutomatik", "D"),
        var("dravExtControl", "D"), var("holdSource", "D"), var("assemblyPosition", "D")}},
      {"Page_DeviceStatus", "Diagnosis|de|Diagnose", statusVariables("DR")},
      {"root_menu", "Online menu", {menu("group_select_menu"), menu("Page_Devicedata_Online")}},
      {"group_select_menu",
       "Online menu",
       {menu("Page_Mainparameter"), menu("Page_Output"), menu("Page_DeviceState"),
        menu("Page_DeviceStatus"), menu("Page_Calibration_online"), menu("Page_Dravik"),
        menu("Page_MirValo"), menu("Page_Controller_online"), menu("Page_LimitSwitch_Online"),
        menu("Page_Validate"), menu("Page_SensorData_Online")}},
      {"Page_Controller_online",
       "Controller|de|Regler",
       {var("controller", "D"), var("setpointunit", "D"), var("setpoint", "D"),
        var("setvalue", "D"), var("manualhold", "D"), var("hold_status", "D")}},
      {"Page_Calibration_online", "Calibration data|de|Kalibrierdaten", calibration},
      {"Page_Mainparameter",
       "Main parameter|de|Hauptparameter",
       {var("sensor_value"), var("prime_unit"), var("sensor2_value"), var("sensor2_digital_units"),
        var("hold_status"), var("sensor_damping_value"), var("input_transfer_function"),
        var("input_lower_value"), var("input_upper_value"), var("input_units")}},
      {"Page_Output",
       "Current Output|de|Stromausgang",
       {var("input_percent_range"), var("analog_value"), var("simulation_value"),
        method("StopSimulation")}},
      {"Page_DeviceState",
       "Device state|de|Gerätestatus",
       {var("errormessage", "D"), var("manualhold", "D"), var("version", "D"),
        var("device_type", "D"), method("perform_master_reset")}},
      {"Page_MirValo",
       "MirValo",
       {var("mirvActiveProg", "D"), var("mirvAutomatic", "D"), var("mirvExtControl", "D")}},
      {"Page_LimitSwitch_Online",
       "Limit Switch|de|Grenzwertgeber",
       {menu("Page_LimitSwitch1_Online"), menu("Page_LimitSwitch2_Online"),
        menu("Page_LimitSwitch3_Online"), menu("Page_LimitSwitch4_Online"),
        menu("Page_LimitSwitch5_Online")}},
      limitSwitchPage(1, true),
      limitSwitchPage(2, true),
      limitSwitchPage(3, true),
      limitSwitchPage(4, true),
      limitSwitchPage(5, true),
      {"Page_SensorData_Online",
       "Sensor data|de|Sensordaten",
       {var("sensor_serial_number"), var("sensor_lower_limit"), var("sensor_upper_limit")}},
      {"Page_Devicedata_Online", "Device data|de|Gerätedaten", deviceData},
      {"Page_Validate", "Validation|de|Validierung", {menu("Page_Buffer1"), menu("Page_Buffer2")}},
      {"Page_Buffer1",
       "Buffer 1|de|Puffer 1",
       {var("setpointBuffer_1"), var("timeBuffer_1"), var("dateBuffer_1")}},
      {"Page_Buffer2",
       "Buffer 2|de|Puffer 2",
       {var("setpointBuffer_2"), var("timeBuffer_2"), var("dateBuffer_2")}},
      {"Page_DeviceState_offline",
       "Device state|de|Gerätestatus",
       {var("manualhold", "DR"), var("version", "DR"), var("device_type", "DR")}},
      {"Page_Devicedata", "Device data|de|Gerätedaten", deviceData},
      {"Page_Calibration", "Calibration data|de|Kalibrierdaten", calibration},
      {"Page_Controller",
       "Controller|de|Regler",
       {var("controller", "DR"), var("setpoint", "D"), var("setvalue", "D"),
        var("setpointunit", "D")}},
      {"Page_LimitSwitch",
       "Limit Switch|de|Grenzwertgeber",
       {menu("Page_LimitSwitch1"), menu("Page_LimitSwitch2"), menu("Page_LimitSwitch3"),
        menu("Page_LimitSwitch4"), menu("Page_LimitSwitch5")}},
      limitSwitchPage(1, false),
      limitSwitchPage(2, false),
      limitSwitchPage(3, false),
      limitSwitchPage(4, false),
      limitSwitchPage(5, false),
      {"UPLOAD_MENU_DTM", "Offline", {var("tag"), var("descriptor"), var("message"), var("date")}},
      // The member entries point at what DTMData's members TAG and ADDRESSNr refer to.
      {"__ZEL__connection_menu",
       "Communication|de|Kommunikation",
       {var("tag"), var("polling_address", "R"), var("__ZEL__DynAvailTime"),
        var("__ZEL__StaticAvailTime"), var("__ZEL__RefreshOnConnect")}},
      {"menu_Observe", "Observe", processValues},
      {"menu_Diagnosis", "Diagnosis",
       std::vector<EntryView>{method("__ZEL__ResetCCFMethod"), var("device_status")} +
           statusVariables("")},
      {"menu_Header",
       "Header",
       {var("device_type"), var("software_revision"), var("tag"), var("sensor_value"),
        var("analog_value"), var("errormessage"), var("write_protect"), var("header_status")}},
      {"menu_Print_Online", std::nullopt, {menu("root_menu")}},
      {"menu_Print_Offline", std::nullopt, {menu("UPLOAD_MENU_DTM")}},
      {"menu_Reset", "Reset", {method("perform_master_reset")}},
      {"menu_Simulation", "Simulation", {var("simulation_value"), method("StopSimulation")}},
  };
  // Built afresh on each call, so a test may change its copy freely.
  return menus;
}

TEST_F(PreparedComponentTest, EveryMenuHasItsLabelAndEntries) {
  // With version 0, group_select_menu includes Page_Dravik and Page_Validate, matching the eleven
  // pages listed for it in the table.
  host().values().set("version", Value::Integer(0));
  const auto expected = expectedMenus();
  std::vector<std::string> names;
  for (const auto& menu : expected) {
    // Tags every failure inside the loop with the menu being checked.
    SCOPED_TRACE(menu.name);
    names.push_back(menu.name);
    const auto built = host().buildMenu(menu.name);
    // label is compared as an optional. For menu_Print_Online and menu_Print_Offline nothing is
    // expected, so their builds must set no label.
    EXPECT_EQ(built->label(), menu.label);
    EXPECT_THAT(entriesOf(*built), ::testing::ElementsAreArray(menu.entries));
  }
  // Comparing the table's names in order with the registered menus shows three things at once: no
  // menu is missing, none is extra, and the table follows registration order.
  EXPECT_THAT(names, ::testing::ElementsAreArray(host().registry().names(ItemKind::kMenu)))
      << "every registered menu, in registration order";
}

// Each entry points at an item the component registers under that kind.
TEST_F(PreparedComponentTest, EveryEntryPointsAtARegisteredItem) {
  // version 0 again, so the conditional pages are built and their entries checked too.
  host().values().set("version", Value::Integer(0));
  // Walks the registry's own list, so every registered menu is covered whether or not the table
  // names it.
  for (const auto& name : host().registry().names(ItemKind::kMenu)) {
    for (const auto& entry : entriesOf(*host().buildMenu(name))) {
      // The lookup needs both name and kind to match. An entry marked as a variable whose target
      // is registered only as a method would fail here.
      EXPECT_TRUE(host().registry().find(entry.target, entry.kind)) << name << " -> " << entry;
    }
  }
}

}  // namespace
}  // namespace dd::testing
