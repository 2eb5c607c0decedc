#pragma once
// Entry lists that two menus of the device show alike, an online and an offline page or a
// page and a menu the host opens directly.

#include "menus/MenuDescription.hpp"

namespace dd::plugin::menus {

// One entry per line, as the menus list them.
// clang-format off
// Page_Calibration_online and Page_Calibration.
inline constexpr MenuEntry kCalibrationDataEntries[] = {
    variable("zeroPointUnitCH1", kDisplay),
    variable("zeroPointCH1", kDisplay),
    variable("slopeCH1", kDisplay),
    variable("timeCH1", kDisplay),
    variable("dateCH1", kDisplay),
    variable("zeroPointUnitCH2", kDisplay),
    variable("zeroPointCH2", kDisplay),
    variable("slopeCH2", kDisplay),
    variable("timeCH2", kDisplay),
    variable("dateCH2", kDisplay),
};

// Page_Devicedata_Online and Page_Devicedata.
inline constexpr MenuEntry kDeviceDataEntries[] = {
    variable("tag", kDisplay),
    variable("message", kDisplay),
    variable("descriptor", kDisplay),
    variable("final_assembly_number", kDisplay),
    variable("date", kDisplay),
    variable("software_revision", kDisplay),
    variable("hardware_revision", kDisplay),
    variable("universal_revision", kDisplay),
    variable("transmitter_revision", kDisplay),
    variable("request_preambles", kDisplay),
};

// process_variables and menu_Observe.
inline constexpr MenuEntry kProcessValueEntries[] = {
    variable("sensor_value"),
    variable("sensor2_value"),
    variable("analog_value"),
};

// clang-format on

}  // namespace dd::plugin::menus
