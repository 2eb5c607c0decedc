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

/// A code table's steps: one byte with the highest code as the bound, the codes, class 12.
constexpr std::array<VarStep, 3> codeTableSteps(std::span<const EnumEntry> entries) {
  return {{
      Enumerated{1, highestValue(entries)},
      Entries{entries},
      Class{VarClass::kLocal},
  }};
}

inline constexpr auto kUnitsCode = codeTableSteps(kUnitsCodeEntries);
inline constexpr auto kCompanyIdentificationCode = codeTableSteps(kCompanyIdentificationEntries);
inline constexpr auto kWriteProtectCode = codeTableSteps(kWriteProtectEntries);
inline constexpr auto kAlarmSelectionCode = codeTableSteps(kAlarmSelectionEntries);
inline constexpr auto kFlagAssignment = codeTableSteps(kFlagAssignmentEntries);
inline constexpr auto kPhysicalSignalingCodes = codeTableSteps(kPhysicalSignalingEntries);
inline constexpr auto kTransferFunctionCode = codeTableSteps(kTransferFunctionEntries);

// The sizes and bounds the description gives its code tables.
static_assert(std::size(kUnitsCodeEntries) == 173 && highestValue(kUnitsCodeEntries) == 253);
static_assert(std::size(kCompanyIdentificationEntries) == 117 &&
              highestValue(kCompanyIdentificationEntries) == 253);
// clang-format off
static_assert(highestValue(kWriteProtectEntries) == 253 && highestValue(kAlarmSelectionEntries) == 253);
static_assert(highestValue(kFlagAssignmentEntries) == 4 && highestValue(kPhysicalSignalingEntries) == 6);
// clang-format on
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
