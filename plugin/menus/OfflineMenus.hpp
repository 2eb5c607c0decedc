/*
 * Describes the offline menus as constant entry tables and binds each one to an item name in
 * kOfflineMenus. Each row's builder is buildFromDescription instantiated over one description, so
 * a build hands that description to buildMenu. A menu entry, such as those of Page_LimitSwitch,
 * only names a child page, and that page has its own row here. Device data and calibration reuse
 * the lists in SharedEntries, so changing those lists changes the online pages as well. No entry
 * here carries a condition, so every offline page lists all of its entries on every build.
 */
#pragma once
// The offline pages: the upload menu the host opens for the offline data set, and the
// pages of offline parameters, which no other menu names but the host can build by name.

#include <array>

#include "menus/MenuDescription.hpp"
#include "menus/MenuEngine.hpp"
#include "menus/SharedEntries.hpp"

namespace dd::plugin::menus {

// One entry per line, as the menus list them.
// clang-format off
inline constexpr MenuEntry kUploadMenuEntries[] = {
    variable("tag"),
    variable("descriptor"),
    variable("message"),
    variable("date"),
};
inline constexpr MenuDescription kUploadMenu{"Offline", kUploadMenuEntries};

// All three are display-value and read-only. The online Page_DeviceState marks the same variables
// display-value only, and it adds errormessage and a reset method.
inline constexpr MenuEntry kDeviceStateOfflineEntries[] = {
    variable("manualhold", kDisplayReadOnly),
    variable("version", kDisplayReadOnly),
    variable("device_type", kDisplayReadOnly),
};
// The label keeps a default text and a de text in one pipe-separated string, which Label receives
// unchanged.
inline constexpr MenuDescription kDeviceStateOffline{"Device state|de|Gerätestatus",
                                                     kDeviceStateOfflineEntries};

// Same list as Page_Devicedata_Online, so both pages show the same ten display-value entries in
// the same order.
inline constexpr MenuDescription kDevicedata{"Device data|de|Gerätedaten", kDeviceDataEntries};

inline constexpr MenuDescription kCalibration{"Calibration data|de|Kalibrierdaten",
                                              kCalibrationDataEntries};

// Only controller is read-only here. The online controller page lists these in another order,
// marks none of them read-only and adds manualhold and hold_status.
inline constexpr MenuEntry kControllerEntries[] = {
    variable("controller", kDisplayReadOnly),
    variable("setpoint", kDisplay),
    variable("setvalue", kDisplay),
    variable("setpointunit", kDisplay),
};
inline constexpr MenuDescription kController{"Controller|de|Regler", kControllerEntries};

// Five menu entries, one per contact page, and each name has its row below.
inline constexpr MenuEntry kLimitSwitchEntries[] = {
    menu("Page_LimitSwitch1"),
    menu("Page_LimitSwitch2"),
    menu("Page_LimitSwitch3"),
    menu("Page_LimitSwitch4"),
    menu("Page_LimitSwitch5"),
};
inline constexpr MenuDescription kLimitSwitch{"Limit Switch|de|Grenzwertgeber",
                                              kLimitSwitchEntries};

// Each contact's page: the contact (shown, not edited here), its unit, its alarm, off and
// on thresholds.
inline constexpr MenuEntry kLimitSwitch1Entries[] = {
    variable("lc1", kDisplayReadOnly),
    variable("unitLC1"),
    variable("lc1AlarmThreshold"),
    variable("lc1OffThreshold"),
    variable("lc1OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch1{"Limit Switch 1|de|Grenzwertgeber 1",
                                               kLimitSwitch1Entries};

inline constexpr MenuEntry kLimitSwitch2Entries[] = {
    variable("lc2", kDisplayReadOnly),
    variable("unitLC2"),
    variable("lc2AlarmThreshold"),
    variable("lc2OffThreshold"),
    variable("lc2OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch2{"Limit Switch 2|de|Grenzwertgeber 2",
                                               kLimitSwitch2Entries};

inline constexpr MenuEntry kLimitSwitch3Entries[] = {
    variable("lc3", kDisplayReadOnly),
    variable("unitLC3"),
    variable("lc3AlarmThreshold"),
    variable("lc3OffThreshold"),
    variable("lc3OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch3{"Limit Switch 3|de|Grenzwertgeber 3",
                                               kLimitSwitch3Entries};

inline constexpr MenuEntry kLimitSwitch4Entries[] = {
    variable("lc4", kDisplayReadOnly),
    variable("unitLC4"),
    variable("lc4AlarmThreshold"),
    variable("lc4OffThreshold"),
    variable("lc4OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch4{"Limit Switch 4|de|Grenzwertgeber 4",
                                               kLimitSwitch4Entries};

inline constexpr MenuEntry kLimitSwitch5Entries[] = {
    variable("lc5", kDisplayReadOnly),
    variable("unitLC5"),
    variable("lc5AlarmThreshold"),
    variable("lc5OffThreshold"),
    variable("lc5OnThreshold"),
};
inline constexpr MenuDescription kLimitSwitch5{"Limit Switch 5|de|Grenzwertgeber 5",
                                               kLimitSwitch5Entries};

// Holds 11 rows. With fewer initializers, std::array would value-initialize the rest, leaving rows
// with no name or builder, so the size must be raised with each new row.
inline constexpr std::array<MenuRow, 11> kOfflineMenus{{
    {"UPLOAD_MENU_DTM", &buildFromDescription<kUploadMenu>},
    {"Page_DeviceState_offline", &buildFromDescription<kDeviceStateOffline>},
    {"Page_Devicedata", &buildFromDescription<kDevicedata>},
    {"Page_Calibration", &buildFromDescription<kCalibration>},
    {"Page_Controller", &buildFromDescription<kController>},
    {"Page_LimitSwitch", &buildFromDescription<kLimitSwitch>},
    {"Page_LimitSwitch1", &buildFromDescription<kLimitSwitch1>},
    {"Page_LimitSwitch2", &buildFromDescription<kLimitSwitch2>},
    {"Page_LimitSwitch3", &buildFromDescription<kLimitSwitch3>},
    {"Page_LimitSwitch4", &buildFromDescription<kLimitSwitch4>},
    {"Page_LimitSwitch5", &buildFromDescription<kLimitSwitch5>},
}};

// clang-format on

}  // namespace dd::plugin::menus
