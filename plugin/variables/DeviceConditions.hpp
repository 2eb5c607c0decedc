#pragma once
// The attributes of device-specific variables that follow the values the host holds now.
// Each function reads what it needs through the kernel on every call (a new item id and a
// new lookup per read) and compares by the variant equality, so a value the host does not
// hold yet (Empty) counts as 0 and a Null value equals nothing.

#include <span>
#include <string_view>

#include "frame/BuilderTable.hpp"
#include "frame/Constant.hpp"
#include "hostmodel/Value.hpp"
#include "variables/VarSteps.hpp"

namespace dd::plugin::variables {

/// The display format of a zero point by its channel's unit: "6.2f" for pH, else "6.0f".
std::string_view zeroPointFormatFor(const Value& unit);
/// zeroPointCH1 by zeroPointUnitCH1, read once.
std::string_view zeroPointCH1Format(const KernelPtr& kernel);
/// zeroPointCH2 by zeroPointUnitCH2, read once.
std::string_view zeroPointCH2Format(const KernelPtr& kernel);

/// The lower bound of a limit threshold whose contact measures in `unit`: -2 (pH),
/// -1500 (mV), -35 (degC), -50 (degF), else 0.
Constant thresholdMinimumFor(const Value& unit);
/// The upper bound of a limit threshold whose contact measures in `unit`: 16 (pH),
/// 1500 (mV), 250 (degC), 300 (degF), else 9999.9.
Constant thresholdMaximumFor(const Value& unit);

/// The programs dravActiveProg offers by the edition in `version` (read once): those of
/// the Dravik unit for 0, of the Dravane unit for 1, none for any other edition.
std::span<const EnumEntry> dravActivePrograms(const KernelPtr& kernel);

/// The handling of header_status. After a failed last communication it is readable and
/// writable; after a good one it is writable while header_state is 0, else read-only.
/// header_state is read only when the last communication status is 0.
HandlingFlags headerStatusHandling(const KernelPtr& kernel);

}  // namespace dd::plugin::variables
