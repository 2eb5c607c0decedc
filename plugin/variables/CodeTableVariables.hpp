#pragma once
// The seven code table variables: local ENUMERATED variables that hold the HART common
// tables, so that other variables can copy the descriptions of the codes they accept. No
// label, no help, no handling: the type with its bound and entries, then class 12 alone.

#include <algorithm>
#include <array>
#include <span>

#include "frame/ItemBuilders.hpp"
#include "variables/CompanyCodeTable.hpp"
#include "variables/ShortCodeTables.hpp"
#include "variables/UnitsCodeTable.hpp"
#include "variables/VariableEngine.hpp"

namespace dd::plugin::variables {

/// The highest value among the entries: an enumeration's bound.
constexpr std::int32_t highestValue(std::span<const EnumEntry> entries) {
  std::int32_t highest = entries.front().value;
  for (const auto& e : entries) highest = std::max(highest, e.value);
  return highest;
}

inline constexpr VarStep kUnitsCode[] = {
    Enumerated{1, 253},
    Entries{kUnitsCodeEntries},
    Class{VarClass::kLocal},
};
inline constexpr VarStep kCompanyIdentificationCode[] = {
    Enumerated{1, 253},
    Entries{kCompanyIdentificationEntries},
    Class{VarClass::kLocal},
};
inline constexpr VarStep kWriteProtectCode[] = {
    Enumerated{1, 253},
    Entries{kWriteProtectEntries},
    Class{VarClass::kLocal},
};
inline constexpr VarStep kAlarmSelectionCode[] = {
    Enumerated{1, 253},
    Entries{kAlarmSelectionEntries},
    Class{VarClass::kLocal},
};
inline constexpr VarStep kFlagAssignment[] = {
    Enumerated{1, 4},
    Entries{kFlagAssignmentEntries},
    Class{VarClass::kLocal},
};
inline constexpr VarStep kPhysicalSignalingCodes[] = {
    Enumerated{1, 6},
    Entries{kPhysicalSignalingEntries},
    Class{VarClass::kLocal},
};
inline constexpr VarStep kTransferFunctionCode[] = {
    Enumerated{1, 253},
    Entries{kTransferFunctionEntries},
    Class{VarClass::kLocal},
};

static_assert(std::size(kUnitsCodeEntries) == 173 && highestValue(kUnitsCodeEntries) == 253);
static_assert(std::size(kCompanyIdentificationEntries) == 117 &&
              highestValue(kCompanyIdentificationEntries) == 253);
static_assert(highestValue(kWriteProtectEntries) == 253 && highestValue(kAlarmSelectionEntries) == 253);
static_assert(highestValue(kFlagAssignmentEntries) == 4 && highestValue(kPhysicalSignalingEntries) == 6);
static_assert(highestValue(kTransferFunctionEntries) == 253);

inline constexpr std::array<NamedBuilder<VariableBuilder>, 7> kCodeTableVariables = {{
    {"units_code", {&buildFromSteps<kUnitsCode>}},
    {"company_identification_code", {&buildFromSteps<kCompanyIdentificationCode>}},
    {"write_protect_code", {&buildFromSteps<kWriteProtectCode>}},
    {"alarm_selection_code", {&buildFromSteps<kAlarmSelectionCode>}},
    {"flag_assignment", {&buildFromSteps<kFlagAssignment>}},
    {"physical_signaling_codes", {&buildFromSteps<kPhysicalSignalingCodes>}},
    {"transfer_function_code", {&buildFromSteps<kTransferFunctionCode>}},
}};

}  // namespace dd::plugin::variables
