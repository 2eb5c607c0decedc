#pragma once
// The menus the host opens by itself (process values, print, simulation, communication)
// and the service menus for its own views (observe, diagnosis, header, reset).

#include <array>

#include "frame/MemberName.hpp"
#include "menus/MenuDescription.hpp"
#include "menus/MenuEngine.hpp"
#include "menus/SharedEntries.hpp"

namespace dd::plugin::menus {

// One entry per line, as the menus list them.
// clang-format off
inline constexpr MenuDescription kProcessVariables{"Process variables|de|Prozessvariablen",
                                                   kProcessValueEntries};

// The entries of the host's own data point at the variables DTMData's members refer to,
// found through the kernel when the menu is built.
inline constexpr MenuEntry kConnectionMenuEntries[] = {
    collectionMember("DTMData", "TAG"_member),
    collectionMember("DTMData", "ADDRESSNr"_member, kReadOnly),
    variable("__ZEL__DynAvailTime"),
    variable("__ZEL__StaticAvailTime"),
    variable("__ZEL__RefreshOnConnect"),
};
inline constexpr MenuDescription kConnectionMenu{"Communication|de|Kommunikation",
                                                 kConnectionMenuEntries};

inline constexpr MenuDescription kObserve{"Observe", kProcessValueEntries};

// The status variables as Page_DeviceStatus lists them, after the reset of the
// configuration-changed flag and the device status.
inline constexpr MenuEntry kDiagnosisEntries[] = {
    method("__ZEL__ResetCCFMethod"),
    variable("device_status"),
    variable("xmtr_specific_status_0"),
    variable("xmtr_specific_status_1"),
    variable("xmtr_specific_status_2"),
    variable("xmtr_specific_status_3"),
    variable("xmtr_specific_status_4"),
    variable("xmtr_specific_status_5"),
    variable("xmtr_specific_status_6"),
    variable("xmtr_specific_status_7"),
    variable("xmtr_specific_status_8"),
    variable("xmtr_specific_status_9"),
    variable("xmtr_specific_status_10"),
    variable("xmtr_specific_status_11"),
    variable("xmtr_specific_status_12"),
    variable("xmtr_specific_status_13"),
    variable("xmtr_specific_status_14"),
    variable("xmtr_specific_status_19"),
    variable("xmtr_specific_status_20"),
    variable("xmtr_specific_status_21"),
};
inline constexpr MenuDescription kDiagnosis{"Diagnosis", kDiagnosisEntries};

inline constexpr MenuEntry kHeaderEntries[] = {
    variable("device_type"),
    variable("software_revision"),
    variable("tag"),
    variable("sensor_value"),
    variable("analog_value"),
    variable("errormessage"),
    variable("write_protect"),
    variable("header_status"),
};
inline constexpr MenuDescription kHeader{"Header", kHeaderEntries};

// The print menus have no label of their own: the host keeps whatever it shows for them.
inline constexpr MenuEntry kPrintOnlineEntries[] = {
    menu("root_menu"),
};
inline constexpr MenuDescription kPrintOnline{std::nullopt, kPrintOnlineEntries};

inline constexpr MenuEntry kPrintOfflineEntries[] = {
    menu("UPLOAD_MENU_DTM"),
};
inline constexpr MenuDescription kPrintOffline{std::nullopt, kPrintOfflineEntries};

inline constexpr MenuEntry kResetEntries[] = {
    method("perform_master_reset"),
};
inline constexpr MenuDescription kReset{"Reset", kResetEntries};

inline constexpr MenuEntry kSimulationEntries[] = {
    variable("simulation_value"),
    method("StopSimulation"),
};
inline constexpr MenuDescription kSimulation{"Simulation", kSimulationEntries};

inline constexpr std::array<MenuRow, 9> kHostMenus{{
    {"process_variables", &buildFromDescription<kProcessVariables>},
    {"__ZEL__connection_menu", &buildFromDescription<kConnectionMenu>},
    {"menu_Observe", &buildFromDescription<kObserve>},
    {"menu_Diagnosis", &buildFromDescription<kDiagnosis>},
    {"menu_Header", &buildFromDescription<kHeader>},
    {"menu_Print_Online", &buildFromDescription<kPrintOnline>},
    {"menu_Print_Offline", &buildFromDescription<kPrintOffline>},
    {"menu_Reset", &buildFromDescription<kReset>},
    {"menu_Simulation", &buildFromDescription<kSimulation>},
}};

// clang-format on

}  // namespace dd::plugin::menus
