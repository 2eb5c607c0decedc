/*
 * Defines each device-specific variable as a constexpr array of VarStep entries and registers it
 * by name as buildFromSteps over that array in kDeviceOwnVariables. Four arrays each back two
 * names. Attributes that follow current values are steps holding pointers to the DeviceConditions
 * functions, for example DisplayFormatFn, EntriesFn and HandlingFn. The 35 own rows are then
 * concatenated with the five row sets of LimitContactVariables into kDeviceVariables.
 * static_asserts tie each Enumerated bound to its entries and fix the total count.
 */
#pragma once
// The builders of the device-specific variables: current simulation and hold, the device's
// edition, the calibration data of the two channels, the cleaning and calibration unit, the
// controller, the five limit contacts, the calibration buffers and the status header the
// host keeps for itself.
//
// Each builder applies label, help, class, handling, constant unit and type in this order;
// header_status sets its handling last, after its entries, because its handling follows
// current values.

#include <algorithm>
#include <array>

#include "frame/ItemBuilders.hpp"
#include "texts/HartHelpTexts.hpp"
#include "variables/DeviceConditions.hpp"
#include "variables/DeviceEntries.hpp"
#include "variables/LimitContacts.hpp"
#include "variables/VariableEngine.hpp"

namespace dd::plugin::variables {

// clang-format off

// ---- simulation, hold and device state ----

/// Accepts exactly 0 (no simulation) or a current from 2 to 22 mA.
inline constexpr VarStep kSimulationValue[] = {
    Label{"Curr. simulation|de|Stromsimulation"},
    Help{texts::kAnalogValueHelp},
    Class{VarClass::kDynamic},
    Handling{kReadWrite},
    ConstantUnit{"mA|kt|.b.mA.e."},
    Arithmetic{TypeCode::Float, 0, 2},
    DisplayFormat{".2f"},
    EditFormat{"8.3f"},
    Min{1, Constant::Integer(0)},
    Max{1, Constant::Integer(0)},
    Min{2, Constant::Integer(2)},
    Max{2, Constant::Integer(22)},
};
// Read-only and dynamic. Its Enumerated bound 1 equals kOffOn's highest value, which is asserted
// below.
inline constexpr VarStep kHoldStatus[] = {
    Label{"Hold state|de|Hold Status"},
    Class{VarClass::kDynamic},
    Handling{kRead},
    Enumerated{1, 1},
    Entries{kOffOn},
};
// Shares the Off/On entries with hold_status but is writable and device-specific rather than
// dynamic.
inline constexpr VarStep kManualHold[] = {
    Label{"Manual hold|de|Manueller Hold"},
    Class{VarClass::kDeviceSpecific},
    Handling{kReadWrite},
    Enumerated{1, 1},
    Entries{kOffOn},
};
// A PackedAscii Text step with length argument 4, the shortest text among these variables.
inline constexpr VarStep kErrorMessage[] = {
    Label{"Error|de|Fehler"},
    Class{VarClass::kDynamic},
    Handling{kRead},
    Text{TypeCode::PackedAscii, 4},
};
// The edition held here is what dravActivePrograms reads: 0 and 1 select a program list, and 2 or
// 3 leave dravActiveProg empty.
inline constexpr VarStep kVersion[] = {
    Label{"Device|de|Ausbaustufe"},
    Class{VarClass::kDiagnostic},
    Handling{kRead},
    Enumerated{1, 3},
    Entries{kEditions},
};

// ---- calibration data of the two channels ----

inline constexpr VarStep kZeroPointCH1[] = {
    Label{"Zeropoint Ch1|de|Nullpunkt K1"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Arithmetic{TypeCode::Float},
    DisplayFormatFn{&zeroPointCH1Format},
};
// Has a fixed mV/pH unit and a fixed two-decimal format, whereas the zero point takes its format
// from zeroPointUnitCH1.
inline constexpr VarStep kSlopeCH1[] = {
    Label{"Slope Ch1|de|Steigung K1"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    ConstantUnit{"mV/pH"},
    Arithmetic{TypeCode::Float},
    DisplayFormat{"6.2f"},
};
// The bound is UnitCode::kPh because kPh is the highest code in kZeroPointUnits, which is asserted
// below. Only the listed codes take their descriptions from units_code.
inline constexpr VarStep kZeroPointUnitCH1[] = {
    Label{"Unit Zeropoint Ch1|de|Einheit Nullpunkt Kanal 1"},
    Class{VarClass::kDiagnostic},
    Handling{kRead},
    Enumerated{1, UnitCode::kPh},
    CopiedEntries{"units_code", kZeroPointUnits},
};
// PackedAscii text with length 7, beside a date of length 8.
inline constexpr VarStep kTimeCH1[] = {
    Label{"Time Ch1|de|Uhrzeit K1"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Text{TypeCode::PackedAscii, 7},
};
// PackedAscii text with length 8, the same length as the buffer dates.
inline constexpr VarStep kDateCH1[] = {
    Label{"Date Ch1|de|Datum K1"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Text{TypeCode::PackedAscii, 8},
};
// Mirrors channel 1 but gets its format through zeroPointCH2Format, so it follows zeroPointUnitCH2
// instead.
inline constexpr VarStep kZeroPointCH2[] = {
    Label{"Zeropoint Ch2|de|Nullpunkt K2"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Arithmetic{TypeCode::Float},
    DisplayFormatFn{&zeroPointCH2Format},
};
// Same fixed unit and format as channel 1's slope.
inline constexpr VarStep kSlopeCH2[] = {
    Label{"Slope Ch2|de|Steigung K2"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    ConstantUnit{"mV/pH"},
    Arithmetic{TypeCode::Float},
    DisplayFormat{"6.2f"},
};
// Same bound and copied unit codes as channel 1's unit variable.
inline constexpr VarStep kZeroPointUnitCH2[] = {
    Label{"Unit Zeropoint Ch2|de|Einheit Nullpunkt Kanal 2"},
    Class{VarClass::kDiagnostic},
    Handling{kRead},
    Enumerated{1, UnitCode::kPh},
    CopiedEntries{"units_code", kZeroPointUnits},
};
// Same time layout as channel 1.
inline constexpr VarStep kTimeCH2[] = {
    Label{"Time Ch2|de|Uhrzeit K2"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Text{TypeCode::PackedAscii, 7},
};
// Same date layout as channel 1.
inline constexpr VarStep kDateCH2[] = {
    Label{"Date Ch2|de|Datum K2"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Text{TypeCode::PackedAscii, 8},
};

// ---- cleaning and calibration unit ----

/// The bound stays 8 whatever the edition; only the entries follow `version`.
inline constexpr VarStep kDravActiveProg[] = {
    Label{"Current Program|de|Aktives Programm"},
    Class{VarClass::kDeviceSpecific},
    Handling{kReadWrite},
    Enumerated{1, 8},
    EntriesFn{&dravActivePrograms},
};
/// dravAutomatik and mirvAutomatic: the same switch on both units.
inline constexpr VarStep kAutomaticSwitch[] = {
    Label{"Automatic|de|Automatik"},
    Class{VarClass::kDeviceSpecific},
    Handling{kReadWrite},
    Enumerated{1, 1},
    Entries{kOffOn},
};
/// dravExtControl and mirvExtControl: the same switch on both units.
inline constexpr VarStep kExternalControlSwitch[] = {
    Label{"External control|de|Externe Steuerung"},
    Class{VarClass::kDeviceSpecific},
    Handling{kReadWrite},
    Enumerated{1, 1},
    Entries{kOffOn},
};
// Uses Off/On like the shared switches but keeps its own array, so it gets its own label.
inline constexpr VarStep kHoldSource[] = {
    Label{"Hold source|de|Hold Quelle"},
    Class{VarClass::kDeviceSpecific},
    Handling{kReadWrite},
    Enumerated{1, 1},
    Entries{kOffOn},
};
// The bound 2 covers the "-------" placeholder as well as Measure and Service.
inline constexpr VarStep kAssemblyPosition[] = {
    Label{"Holder position|de|Armaturenposition"},
    Class{VarClass::kDynamic},
    Handling{kReadWrite},
    Enumerated{1, 2},
    Entries{kAssemblyPositions},
};
// Fixed Mirvalo list with bound 3, unlike dravActiveProg, whose entries follow the edition. The
// two share one label.
inline constexpr VarStep kMirvActiveProg[] = {
    Label{"Current Program|de|Aktives Programm"},
    Class{VarClass::kDynamic},
    Handling{kReadWrite},
    Enumerated{1, 3},
    Entries{kMirvaloPrograms},
};

// ---- controller ----

inline constexpr VarStep kController[] = {
    Label{"Controller|de|Regler"},
    Class{VarClass::kDeviceSpecific},
    Handling{kReadWrite},
    Enumerated{1, 1},
    Entries{kOffOn},
};
// Read-only Integer with argument 2 and constant unit %. header_state uses argument 1.
inline constexpr VarStep kSetValue[] = {
    Label{"Control. Signal|de|Stellgroesse"},
    Class{VarClass::kDynamic},
    Handling{kRead},
    ConstantUnit{"%|kt|%"},
    Arithmetic{TypeCode::Integer, 2},
};
/// The set point keeps its range whatever unit setpointunit holds.
inline constexpr VarStep kSetpoint[] = {
    Label{"Set value|de|Sollwert"},
    Class{VarClass::kDynamic},
    Handling{kReadWrite},
    Arithmetic{TypeCode::Float},
    DisplayFormat{"4.2f"},
    EditFormat{"4.2f"},
    Min{0, -Constant::Integer(2)},
    Max{0, Constant::Integer(16)},
};
// Read-only unit whose bound kPh is asserted as the highest of kProcessUnits. Because kSetpoint
// keeps fixed limits of -2 to 16, a change here does not move the setpoint's range.
inline constexpr VarStep kSetpointUnit[] = {
    Label{"Unit set value|de|Einheit Sollwert"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Enumerated{1, UnitCode::kPh},
    CopiedEntries{"units_code", kProcessUnits},
};

// ---- calibration buffers ----

inline constexpr VarStep kSetpointBuffer1[] = {
    Label{"Set value Buffer 1|de|Sollwert Puffer 1"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    ConstantUnit{"pH|kt|.b.pH.e."},
    Arithmetic{TypeCode::Float},
    DisplayFormat{"6.2f"},
};
/// timeBuffer_1 and timeBuffer_2: the time of a buffer.
inline constexpr VarStep kBufferTime[] = {
    Label{"Time:|de|Zeit:"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Text{TypeCode::PackedAscii, 5},
};
/// dateBuffer_1 and dateBuffer_2: the date of a buffer.
inline constexpr VarStep kBufferDate[] = {
    Label{"Date:|de|Datum:"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Text{TypeCode::PackedAscii, 8},
};
// Same layout as buffer 1: fixed pH unit with two decimals.
inline constexpr VarStep kSetpointBuffer2[] = {
    Label{"Set value Buffer 2|de|Sollwert Puffer 2"},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    ConstantUnit{"pH|kt|.b.pH.e."},
    Arithmetic{TypeCode::Float},
    DisplayFormat{"6.2f"},
};

// ---- status header, local to the host ----

inline constexpr VarStep kHeaderStatus[] = {
    Label{"Device status|de|Gerätestatus"},
    Class{VarClass::kLocal},
    Enumerated{1, 1},
    Entries{kHeaderStatusEntries},
    HandlingFn{&headerStatusHandling},
};
// Local integer that headerStatusHandling reads when the last communication status is 0. A value
// of 0 makes header_status writable, and any other value makes it read-only.
inline constexpr VarStep kHeaderState[] = {
    Label{"Device status|de|Gerätestatus"},
    Class{VarClass::kLocal},
    Arithmetic{TypeCode::Integer, 1},
};

// Size 35 is written out, so a missing row would leave a default element instead of failing. The
// total of 60 is asserted below.
inline constexpr std::array<NamedBuilder<VariableBuilder>, 35> kDeviceOwnVariables = {{
    {"simulation_value", {&buildFromSteps<kSimulationValue>}},
    {"hold_status", {&buildFromSteps<kHoldStatus>}},
    {"manualhold", {&buildFromSteps<kManualHold>}},
    {"errormessage", {&buildFromSteps<kErrorMessage>}},
    {"version", {&buildFromSteps<kVersion>}},
    {"zeroPointCH1", {&buildFromSteps<kZeroPointCH1>}},
    {"slopeCH1", {&buildFromSteps<kSlopeCH1>}},
    {"zeroPointUnitCH1", {&buildFromSteps<kZeroPointUnitCH1>}},
    {"timeCH1", {&buildFromSteps<kTimeCH1>}},
    {"dateCH1", {&buildFromSteps<kDateCH1>}},
    {"zeroPointCH2", {&buildFromSteps<kZeroPointCH2>}},
    {"slopeCH2", {&buildFromSteps<kSlopeCH2>}},
    {"zeroPointUnitCH2", {&buildFromSteps<kZeroPointUnitCH2>}},
    {"timeCH2", {&buildFromSteps<kTimeCH2>}},
    {"dateCH2", {&buildFromSteps<kDateCH2>}},
    {"dravActiveProg", {&buildFromSteps<kDravActiveProg>}},
    {"dravAutomatik", {&buildFromSteps<kAutomaticSwitch>}},
    {"dravExtControl", {&buildFromSteps<kExternalControlSwitch>}},
    {"holdSource", {&buildFromSteps<kHoldSource>}},
    {"assemblyPosition", {&buildFromSteps<kAssemblyPosition>}},
    {"mirvActiveProg", {&buildFromSteps<kMirvActiveProg>}},
    {"mirvAutomatic", {&buildFromSteps<kAutomaticSwitch>}},
    {"mirvExtControl", {&buildFromSteps<kExternalControlSwitch>}},
    {"controller", {&buildFromSteps<kController>}},
    {"setvalue", {&buildFromSteps<kSetValue>}},
    {"setpoint", {&buildFromSteps<kSetpoint>}},
    {"setpointunit", {&buildFromSteps<kSetpointUnit>}},
    {"setpointBuffer_1", {&buildFromSteps<kSetpointBuffer1>}},
    {"timeBuffer_1", {&buildFromSteps<kBufferTime>}},
    {"dateBuffer_1", {&buildFromSteps<kBufferDate>}},
    {"setpointBuffer_2", {&buildFromSteps<kSetpointBuffer2>}},
    {"timeBuffer_2", {&buildFromSteps<kBufferTime>}},
    {"dateBuffer_2", {&buildFromSteps<kBufferDate>}},
    {"header_status", {&buildFromSteps<kHeaderStatus>}},
    {"header_state", {&buildFromSteps<kHeaderState>}},
}};

// clang-format on

// Every bound is the highest value among the entries its variable can offer.
static_assert(std::ranges::max(kOffOn, {}, &EnumEntry::value).value == 1);
// Must equal kVersion's Enumerated bound 3.
static_assert(std::ranges::max(kEditions, {}, &EnumEntry::value).value == 3);
// Matches assemblyPosition's bound 2.
static_assert(std::ranges::max(kAssemblyPositions, {}, &EnumEntry::value).value == 2);
// Matches mirvActiveProg's bound 3.
static_assert(std::ranges::max(kMirvaloPrograms, {}, &EnumEntry::value).value == 3);
// Both Dravik and Dravane lists top out at 8, so dravActiveProg's fixed bound of 8 holds whichever
// list is active.
static_assert(std::ranges::max(kDravikPrograms, {}, &EnumEntry::value).value == 8);
static_assert(std::ranges::max(kDravanePrograms, {}, &EnumEntry::value).value == 8);
// Matches header_status's bound 1.
static_assert(std::ranges::max(kHeaderStatusEntries, {}, &EnumEntry::value).value == 1);
// Keeps setpointunit's bound at kPh equal to the highest offered unit code.
static_assert(std::ranges::max(kProcessUnits) == UnitCode::kPh);
// Keeps both zero-point unit variables' bound at kPh equal to the highest offered unit code.
static_assert(std::ranges::max(kZeroPointUnits) == UnitCode::kPh);

/// The 60 device-specific variables: 35 of their own and five per limit contact.
inline constexpr auto kDeviceVariables =
    concatRows(kDeviceOwnVariables, LimitContactVariables<0>::kRows,
               LimitContactVariables<1>::kRows, LimitContactVariables<2>::kRows,
               LimitContactVariables<3>::kRows, LimitContactVariables<4>::kRows);
// 60 = 35 own rows + 5 contacts × 5 rows each. Any change to either part must keep this sum.
static_assert(kDeviceVariables.size() == 60);

}  // namespace dd::plugin::variables
