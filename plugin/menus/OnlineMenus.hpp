/*
 * Describes the online menus in the same way as the offline ones: constant entry tables, one
 * description per page and one row per item name in kOnlineMenus. root_menu names
 * group_select_menu and the online device data page, and group_select_menu names the other pages;
 * the limit-switch and validation pages name their own sub-pages in turn. Only two entries carry a
 * condition, Page_Dravik and Page_Validate, both through versionIsDravikOrDravane, so each build
 * of group_select_menu reads version from the host four times. The online pages mark fewer entries
 * read-only than their offline counterparts.
 */
#pragma once
// The online tree: root_menu, group_select_menu and the pages below them, as the print
// menu of the online device opens them.

#include <array>

#include "menus/MenuConditions.hpp"
#include "menus/MenuDescription.hpp"
#include "menus/MenuEngine.hpp"
#include "menus/SharedEntries.hpp"

namespace dd::plugin::menus {

// One entry per line, as the menus list them.
// clang-format off
inline constexpr MenuEntry kRootMenuEntries[] = {
    menu("group_select_menu"),
    menu("Page_Devicedata_Online"),
};
// Has the same label as group_select_menu, with no de text.
inline constexpr MenuDescription kRootMenu{"Online menu", kRootMenuEntries};

// The Dravik/Dravane page and the buffer validation exist in the editions 0 and 1 only;
// in the others the pages after them move up.
inline constexpr MenuEntry kGroupSelectMenuEntries[] = {
    menu("Page_Mainparameter"),
    menu("Page_Output"),
    menu("Page_DeviceState"),
    menu("Page_DeviceStatus"),
    menu("Page_Calibration_online"),
    menu("Page_Dravik", &versionIsDravikOrDravane),
    menu("Page_MirValo"),
    menu("Page_Controller_online"),
    menu("Page_LimitSwitch_Online"),
    menu("Page_Validate", &versionIsDravikOrDravane),
    menu("Page_SensorData_Online"),
};
// Worked example: with version 2, both conditional entries drop, so the list has nine items and
// Page_MirValo follows Page_Calibration_online directly. With version 0 or 1, all eleven are
// shown.
inline constexpr MenuDescription kGroupSelectMenu{"Online menu", kGroupSelectMenuEntries};

// Ten entries without qualifiers. hold_status also stands on the online controller page, where it
// is display-value.
inline constexpr MenuEntry kMainParameterEntries[] = {
    variable("sensor_value"),
    variable("prime_unit"),
    variable("sensor2_value"),
    variable("sensor2_digital_units"),
    variable("hold_status"),
    variable("sensor_damping_value"),
    variable("input_transfer_function"),
    variable("input_lower_value"),
    variable("input_upper_value"),
    variable("input_units"),
};
inline constexpr MenuDescription kMainParameter{"Main parameter|de|Hauptparameter",
                                                kMainParameterEntries};

// Three variables, then a method entry, which becomes an item with ItemKind::kMethod and no
// qualifiers, just like a variable entry apart from its kind.
inline constexpr MenuEntry kOutputEntries[] = {
    variable("input_percent_range"),
    variable("analog_value"),
    variable("simulation_value"),
    method("StopSimulation"),
};
inline constexpr MenuDescription kOutput{"Current Output|de|Stromausgang", kOutputEntries};

// Display-value only, so unlike the offline state page these variables are not marked read-only.
// perform_master_reset is the last item.
inline constexpr MenuEntry kDeviceStateEntries[] = {
    variable("errormessage", kDisplay),
    variable("manualhold", kDisplay),
    variable("version", kDisplay),
    variable("device_type", kDisplay),
    method("perform_master_reset"),
};
inline constexpr MenuDescription kDeviceState{"Device state|de|Gerätestatus",
                                              kDeviceStateEntries};

// There are no status variables 15 to 18.
inline constexpr MenuEntry kDeviceStatusEntries[] = {
    variable("xmtr_specific_status_0", kDisplayReadOnly),
    variable("xmtr_specific_status_1", kDisplayReadOnly),
    variable("xmtr_specific_status_2", kDisplayReadOnly),
    variable("xmtr_specific_status_3", kDisplayReadOnly),
    variable("xmtr_specific_status_4", kDisplayReadOnly),
    variable("xmtr_specific_status_5", kDisplayReadOnly),
    variable("xmtr_specific_status_6", kDisplayReadOnly),
    variable("xmtr_specific_status_7", kDisplayReadOnly),
    variable("xmtr_specific_status_8", kDisplayReadOnly),
    variable("xmtr_specific_status_9", kDisplayReadOnly),
    variable("xmtr_specific_status_10", kDisplayReadOnly),
    variable("xmtr_specific_status_11", kDisplayReadOnly),
    variable("xmtr_specific_status_12", kDisplayReadOnly),
    variable("xmtr_specific_status_13", kDisplayReadOnly),
    variable("xmtr_specific_status_14", kDisplayReadOnly),
    variable("xmtr_specific_status_19", kDisplayReadOnly),
    variable("xmtr_specific_status_20", kDisplayReadOnly),
    variable("xmtr_specific_status_21", kDisplayReadOnly),
};
// Eighteen read-only status entries: 0 to 14, then 19 to 21.
inline constexpr MenuDescription kDeviceStatus{"Diagnosis|de|Diagnose", kDeviceStatusEntries};

// Shares kCalibrationDataEntries with the offline Page_Calibration: ten display-value entries,
// five for each channel.
inline constexpr MenuDescription kCalibrationOnline{"Calibration data|de|Kalibrierdaten",
                                                    kCalibrationDataEntries};

// dravAutomatik stands twice on this page.
inline constexpr MenuEntry kDravikEntries[] = {
    variable("dravAutomatik", kDisplay),
    variable("dravActiveProg", kDisplay),
    variable("dravAutomatik", kDisplay),
    variable("dravExtControl", kDisplay),
    variable("holdSource", kDisplay),
    variable("assemblyPosition", kDisplay),
};
// buildMenu does not filter repeated targets, so both dravAutomatik entries become items, six
// items in all.
inline constexpr MenuDescription kDravik{"Dravik / Dravane", kDravikEntries};

inline constexpr MenuEntry kMirValoEntries[] = {
    variable("mirvActiveProg", kDisplay),
    variable("mirvAutomatic", kDisplay),
    variable("mirvExtControl", kDisplay),
};
// group_select_menu lists this page without a condition, so it is kept in every edition, unlike
// Page_Dravik.
inline constexpr MenuDescription kMirValo{"MirValo", kMirValoEntries};

// Same variables as the offline controller page in a different order, plus manualhold and
// hold_status, all display-value and none read-only.
inline constexpr MenuEntry kControllerOnlineEntries[] = {
    variable("controller", kDisplay),
    variable("setpointunit", kDisplay),
    variable("setpoint", kDisplay),
    variable("setvalue", kDisplay),
    variable("manualhold", kDisplay),
    variable("hold_status", kDisplay),
};
inline constexpr MenuDescription kControllerOnline{"Controller|de|Regler",
                                                   kControllerOnlineEntries};

// Names the five online contact pages, and each name has its own row in kOnlineMenus.
inline constexpr MenuEntry kLimitSwitchOnlineEntries[] = {
    menu("Page_LimitSwitch1_Online"),
    menu("Page_LimitSwitch2_Online"),
    menu("Page_LimitSwitch3_Online"),
    menu("Page_LimitSwitch4_Online"),
    menu("Page_LimitSwitch5_Online"),
};
inline constexpr MenuDescription kLimitSwitchOnline{"Limit Switch|de|Grenzwertgeber",
                                                    kLimitSwitchOnlineEntries};

// Each contact's page: the contact, its unit, its alarm, off and on thresholds.
inline constexpr MenuEntry kLimitSwitch1OnlineEntries[] = {
    variable("lc1"),
    variable("unitLC1"),
    variable("lc1AlarmThreshold"),
    variable("lc1OffThreshold"),
    variable("lc1OnThreshold"),
};
// Unlike the offline Limit Switch 1 page, lc1 carries no qualifier here, and the same holds for
// the other four online contact pages.
inline constexpr MenuDescription kLimitSwitch1Online{"Limit Switch 1|de|Grenzwertgeber 1",
                                                     kLimitSwitch1OnlineEntries};

inline constexpr MenuEntry kLimitSwitch2OnlineEntries[] = {
    variable("lc2"),
    variable("unitLC2"),
    variable("lc2AlarmThreshold"),
    variable("lc2OffThreshold"),
    variable("lc2OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch2Online{"Limit Switch 2|de|Grenzwertgeber 2",
                                                     kLimitSwitch2OnlineEntries};

inline constexpr MenuEntry kLimitSwitch3OnlineEntries[] = {
    variable("lc3"),
    variable("unitLC3"),
    variable("lc3AlarmThreshold"),
    variable("lc3OffThreshold"),
    variable("lc3OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch3Online{"Limit Switch 3|de|Grenzwertgeber 3",
                                                     kLimitSwitch3OnlineEntries};

inline constexpr MenuEntry kLimitSwitch4OnlineEntries[] = {
    variable("lc4"),
    variable("unitLC4"),
    variable("lc4AlarmThreshold"),
    variable("lc4OffThreshold"),
    variable("lc4OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch4Online{"Limit Switch 4|de|Grenzwertgeber 4",
                                                     kLimitSwitch4OnlineEntries};

inline constexpr MenuEntry kLimitSwitch5OnlineEntries[] = {
    variable("lc5"),
    variable("unitLC5"),
    variable("lc5AlarmThreshold"),
    variable("lc5OffThreshold"),
    variable("lc5OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch5Online{"Limit Switch 5|de|Grenzwertgeber 5",
                                                     kLimitSwitch5OnlineEntries};

inline constexpr MenuEntry kSensorDataOnlineEntries[] = {
    variable("sensor_serial_number"),
    variable("sensor_lower_limit"),
    variable("sensor_upper_limit"),
};
// Listed last in group_select_menu, so it is the last page in every edition.
inline constexpr MenuDescription kSensorDataOnline{"Sensor data|de|Sensordaten",
                                                   kSensorDataOnlineEntries};

// Same list as the offline Page_Devicedata. It is reached from root_menu, not from
// group_select_menu.
inline constexpr MenuDescription kDevicedataOnline{"Device data|de|Gerätedaten",
                                                   kDeviceDataEntries};

inline constexpr MenuEntry kValidateEntries[] = {
    menu("Page_Buffer1"),
    menu("Page_Buffer2"),
};
// No other menu here names Page_Buffer1 or Page_Buffer2, and this page itself is conditional in
// group_select_menu.
inline constexpr MenuDescription kValidate{"Validation|de|Validierung", kValidateEntries};

inline constexpr MenuEntry kBuffer1Entries[] = {
    variable("setpointBuffer_1"),
    variable("timeBuffer_1"),
    variable("dateBuffer_1"),
};
// Both buffer pages hold the setpoint, time and date of their buffer, with the names suffixed _1
// or _2.
inline constexpr MenuDescription kBuffer1{"Buffer 1|de|Puffer 1", kBuffer1Entries};

inline constexpr MenuEntry kBuffer2Entries[] = {
    variable("setpointBuffer_2"),
    variable("timeBuffer_2"),
    variable("dateBuffer_2"),
};
inline constexpr MenuDescription kBuffer2{"Buffer 2|de|Puffer 2", kBuffer2Entries};

// Holds 21 rows, one for each description above. As with the offline table, a row left out would
// leave a value-initialized row at the end, so the size must follow the row count.
inline constexpr std::array<MenuRow, 21> kOnlineMenus{{
    {"root_menu", &buildFromDescription<kRootMenu>},
    {"group_select_menu", &buildFromDescription<kGroupSelectMenu>},
    {"Page_Mainparameter", &buildFromDescription<kMainParameter>},
    {"Page_Output", &buildFromDescription<kOutput>},
    {"Page_DeviceState", &buildFromDescription<kDeviceState>},
    {"Page_DeviceStatus", &buildFromDescription<kDeviceStatus>},
    {"Page_Calibration_online", &buildFromDescription<kCalibrationOnline>},
    {"Page_Dravik", &buildFromDescription<kDravik>},
    {"Page_MirValo", &buildFromDescription<kMirValo>},
    {"Page_Controller_online", &buildFromDescription<kControllerOnline>},
    {"Page_LimitSwitch_Online", &buildFromDescription<kLimitSwitchOnline>},
    {"Page_LimitSwitch1_Online", &buildFromDescription<kLimitSwitch1Online>},
    {"Page_LimitSwitch2_Online", &buildFromDescription<kLimitSwitch2Online>},
    {"Page_LimitSwitch3_Online", &buildFromDescription<kLimitSwitch3Online>},
    {"Page_LimitSwitch4_Online", &buildFromDescription<kLimitSwitch4Online>},
    {"Page_LimitSwitch5_Online", &buildFromDescription<kLimitSwitch5Online>},
    {"Page_Validate", &buildFromDescription<kValidate>},
    {"Page_Buffer1", &buildFromDescription<kBuffer1>},
    {"Page_Buffer2", &buildFromDescription<kBuffer2>},
    {"Page_SensorData_Online", &buildFromDescription<kSensorDataOnline>},
    {"Page_Devicedata_Online", &buildFromDescription<kDevicedataOnline>},
}};

// clang-format on

}  // namespace dd::plugin::menus
