/*
 * Defines the device's unit relations as constexpr tables. Each UnitRelationDescription pairs one
 * unit variable with an array of the variables expressed in that unit. The three HART relations
 * reach slots of dynamic_variables through dynamicVariables, and each such reference carries a
 * position in kSource. The eight device-specific relations refer to their variables by name
 * through Named. Each dependent array is declared ahead of the description that takes it, because
 * a constexpr initializer can only use names already declared.
 */
#pragma once
// The device's eleven unit relations: the unit variable, then the variables expressed in
// it. The HART range and sensor relations reach their variables through dynamic_variables;
// the device-specific ones name theirs.

#include <cstdint>
#include <string_view>

#include "frame/MemberName.hpp"
#include "relations/RelationDescription.hpp"

namespace dd::plugin::relations::unit_relations {

// Every reference built by dynamicVariables records this one path with its own line and column, so
// all HART references point into the same description file.
inline constexpr std::string_view kSource = "11/98/0101/Pelora-S_Base.ddl";

/// dynamic_variables[element].member, at line,column of the relations' source.
constexpr ChainedReference dynamicVariables(std::int16_t element, MemberName member,
                                            std::int32_t line, std::int32_t column) {
  // Built as chain name, element index, member, then source position. The pv and range relations
  // use element 1, and the sv relation uses element 2.
  return {"dynamic_variables", element, member, {kSource, line, column}};
}

// clang-format off

// ---- pv_unit_relation
inline constexpr RelationVariable kPvUnitDependents[] = {
    dynamicVariables(1, "DIGITAL_VALUE"_member, 24, 32),       // sensor_value
    dynamicVariables(1, "LOWER_SENSOR_LIMIT"_member, 27, 32),  // sensor_lower_limit
    dynamicVariables(1, "UPPER_SENSOR_LIMIT"_member, 28, 32),  // sensor_upper_limit
};
// The unit is DIGITAL_UNITS of element 1. The value and both sensor limits of that same element
// are expressed in it.
inline constexpr UnitRelationDescription kPvUnitRelation{dynamicVariables(1, "DIGITAL_UNITS"_member, 23, 32) /* prime_unit */, kPvUnitDependents};

// ---- sv_unit_relation
inline constexpr RelationVariable kSvUnitDependents[] = {
    dynamicVariables(2, "DIGITAL_VALUE"_member, 35, 32),  // sensor2_value
};
// Element 2 has a single dependent, its DIGITAL_VALUE; no sensor limits of element 2 are tied to
// DIGITAL_UNITS here.
inline constexpr UnitRelationDescription kSvUnitRelation{dynamicVariables(2, "DIGITAL_UNITS"_member, 34, 32) /* sensor2_digital_units */, kSvUnitDependents};

// ---- range_unit_relation
inline constexpr RelationVariable kRangeUnitDependents[] = {
    dynamicVariables(1, "UPPER_RANGE_VALUE"_member, 43, 32),  // input_upper_value
    dynamicVariables(1, "LOWER_RANGE_VALUE"_member, 44, 32),  // input_lower_value
};
// The range endpoints follow RANGE_UNITS rather than DIGITAL_UNITS of element 1, so they form a
// relation separate from pv_unit_relation.
inline constexpr UnitRelationDescription kRangeUnitRelation{dynamicVariables(1, "RANGE_UNITS"_member, 42, 32) /* input_units */, kRangeUnitDependents};

// ---- the device-specific relations: unit, then dependents
inline constexpr RelationVariable kZeroPointCh1Dependents[] = {Named{"zeroPointCH1"}};
// Channel 2's zero point gets its own array, so it can follow a unit independent of channel 1.
inline constexpr RelationVariable kZeroPointCh2Dependents[] = {Named{"zeroPointCH2"}};
inline constexpr RelationVariable kSetpointDependents[] = {Named{"setpoint"}};
// Each limit contact groups its alarm, off and on thresholds, so all three share that contact's
// single unit variable.
inline constexpr RelationVariable kLc1Dependents[] = {Named{"lc1AlarmThreshold"}, Named{"lc1OffThreshold"}, Named{"lc1OnThreshold"}};
inline constexpr RelationVariable kLc2Dependents[] = {Named{"lc2AlarmThreshold"}, Named{"lc2OffThreshold"}, Named{"lc2OnThreshold"}};
inline constexpr RelationVariable kLc3Dependents[] = {Named{"lc3AlarmThreshold"}, Named{"lc3OffThreshold"}, Named{"lc3OnThreshold"}};
inline constexpr RelationVariable kLc4Dependents[] = {Named{"lc4AlarmThreshold"}, Named{"lc4OffThreshold"}, Named{"lc4OnThreshold"}};
inline constexpr RelationVariable kLc5Dependents[] = {Named{"lc5AlarmThreshold"}, Named{"lc5OffThreshold"}, Named{"lc5OnThreshold"}};

// Pairs zeroPointUnitCH1 with zeroPointCH1. The same unit also picks the zero point's display
// format in DeviceConditions.
inline constexpr UnitRelationDescription kZeroPointCh1UnitRelation{Named{"zeroPointUnitCH1"}, kZeroPointCh1Dependents};
inline constexpr UnitRelationDescription kZeroPointCh2UnitRelation{Named{"zeroPointUnitCH2"}, kZeroPointCh2Dependents};
// The setpoint depends on setpointunit here, yet its own Min/Max steps stay fixed whatever that
// unit holds.
inline constexpr UnitRelationDescription kSetpointUnitRelation{Named{"setpointunit"}, kSetpointDependents};
// One description per limit contact, unitLC1 through unitLC5, each taking its own three-threshold
// array.
inline constexpr UnitRelationDescription kLc1UnitRelation{Named{"unitLC1"}, kLc1Dependents};
inline constexpr UnitRelationDescription kLc2UnitRelation{Named{"unitLC2"}, kLc2Dependents};
inline constexpr UnitRelationDescription kLc3UnitRelation{Named{"unitLC3"}, kLc3Dependents};
inline constexpr UnitRelationDescription kLc4UnitRelation{Named{"unitLC4"}, kLc4Dependents};
inline constexpr UnitRelationDescription kLc5UnitRelation{Named{"unitLC5"}, kLc5Dependents};

// clang-format on

}  // namespace dd::plugin::relations::unit_relations
