#pragma once
// The own enumeration entries of the device-specific variables, in stored order, and the
// unit codes their unit variables offer.

#include <cstdint>

#include "variables/UnitSubsets.hpp"
#include "variables/VarSteps.hpp"

namespace dd::plugin::variables {

/// The units of a channel's zero point; descriptions from units_code.
inline constexpr std::int32_t kZeroPointUnits[] = {
    UnitCode::kPh,
    UnitCode::kMillivolt,
};

/// A switch: hold, automatic runs, external control, controller, limit contacts.
inline constexpr EnumEntry kOffOn[] = {
    {0, "Off|de|Aus"},
    {1, "On|de|An"},
};

/// The device's editions: which cleaning and calibration unit it drives.
inline constexpr EnumEntry kEditions[] = {
    {0, "Dravik RVN 520"},
    {1, "Dravane RVN 52"},
    {2, "Mirvalo"},
    {3, "Pelora610"},
};

inline constexpr EnumEntry kAssemblyPositions[] = {
    {0, "Measure|de|Messen"},
    {1, "Service|de|Service"},
    {2, "-------"},
};

inline constexpr EnumEntry kMirvaloPrograms[] = {
    {0, "NoSelection"},
    {1, "MirValoProg"},
    {2, "MirValoIntPrg"},
    {3, "MirValoUser"},
};

/// The programs of the Dravik unit (edition 0); it has no program 5.
inline constexpr EnumEntry kDravikPrograms[] = {
    {0, "no Program|de|kein Programm"},
    {1, "Clean"},
    {2, "CleanC"},
    {3, "CleanS"},
    {4, "CleanCS"},
    {6, "Userprog1"},
    {7, "Userprog2"},
    {8, "Userprog3"},
};

/// The programs of the Dravane unit (edition 1).
inline constexpr EnumEntry kDravanePrograms[] = {
    {0, "no Program|de|kein Programm"},
    {1, "Clean"},
    {3, "CleanS"},
    {6, "Userprog1"},
    {7, "Userprog2"},
    {8, "Userprog3"},
};

inline constexpr EnumEntry kHeaderStatusEntries[] = {
    {0, "System OK"},
    {1, "Errors, see menu Diagnosis|de|Fehler, siehe Menü Diagnose"},
};

}  // namespace dd::plugin::variables
