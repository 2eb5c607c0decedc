/*
 * Constant data read by buildCommand, with nothing resolved at compile time. For each command
 * there is a request array, a reply array, a one-entry transaction array, a response code array
 * and the CommandDescription that ties them together. Response codes are shared entries from the
 * responses namespace, and one reply array serves two commands. Items reached through
 * dynamic_variables are built by dynamicVariables, which records array, element, member and source
 * position; the kernel resolves them only when the command is built, and only a failure shows the
 * position.
 */
#pragma once
// The seven HART common-practice commands of the device: number, operation, the one
// transaction (number 0) with its request and reply in wire order, and the response codes
// in ascending value. Chained items name the variable they reach through pv.

#include <cstdint>
#include <string_view>

#include "commands/CommandDescription.hpp"
#include "commands/ResponseCodes.hpp"
#include "frame/MemberName.hpp"

namespace dd::plugin::commands::common_practice {

using namespace responses;

// The file part of every SourcePosition made here. A failed lookup at 18,48 therefore logs
// "<kSource>:  18, 48: reference must evaluate to variable".
inline constexpr std::string_view kSource = "11/98/0101/CP_commands.ddl";

/// dynamic_variables[element].member, at line,column of the common-practice commands'
/// source.
constexpr Chain dynamicVariables(std::int16_t element, MemberName member, std::int32_t line,
                                 std::int32_t column, ItemFlags flags = {}) {
  // Records only names and position; the ItemBuilder in the command engine resolves the Chain
  // later through chainedVariableId, so a wrong member name surfaces as a diagnostic line at build
  // time, not as a compile error.
  return Chain{{"dynamic_variables", element, member, {kSource, line, column}}, flags};
}

// clang-format off

// ---- 34 write_pv_damping_value

inline constexpr DataItem kWritePvDampingValueRequest[] = {
    dynamicVariables(1, "DAMPING_VALUE"_member, 18, 48),  // sensor_damping_value
};
// Every reply here opens with response_code and device_status before the command's own data,
// because items are built and placed in this wire order.
inline constexpr DataItem kWritePvDampingValueReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    dynamicVariables(1, "DAMPING_VALUE"_member, 23, 78),  // sensor_damping_value
};
// One transaction, numbered 0, whose request and reply spans view the two arrays above.
inline constexpr Transaction kWritePvDampingValueTransactions[] = {{0, kWritePvDampingValueRequest, kWritePvDampingValueReply}};
// Ascending by value as CommandDescription requires (0, 3, 4, 5, 6, 7, 8, 16); of the three
// value-8 entries this command takes the data-entry warning.
inline constexpr ResponseCode kWritePvDampingValueCodes[] = {kNoSpecificError, kValueTooHigh, kValueTooLow, kTooFewDataBytes, kDeviceSpecificError, kInWriteProtectMode, kSetToNearestValue, kAccessRestricted};
// Write is sent to the host as operation code 1.
inline constexpr CommandDescription kWritePvDampingValue{34, Operation::Write, kWritePvDampingValueTransactions, kWritePvDampingValueCodes};

// ---- 35 write_pv_range_values: the range unit goes as INFO

inline constexpr DataItem kWritePvRangeValuesRequest[] = {
    dynamicVariables(1, "RANGE_UNITS"_member, 51, 48, kInfo),   // input_units
    dynamicVariables(1, "UPPER_RANGE_VALUE"_member, 51, 90),    // input_upper_value
    dynamicVariables(1, "LOWER_RANGE_VALUE"_member, 51, 132),   // input_lower_value
};
// kInfo sets only the INFO flag, so the unit item in request and reply gets InfoFlag and no
// IndexFlag; the two range values carry no flags.
inline constexpr DataItem kWritePvRangeValuesReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    dynamicVariables(1, "RANGE_UNITS"_member, 57, 48, kInfo),   // input_units
    dynamicVariables(1, "UPPER_RANGE_VALUE"_member, 57, 90),    // input_upper_value
    dynamicVariables(1, "LOWER_RANGE_VALUE"_member, 57, 132),   // input_lower_value
};
// A single transaction 0 carries all three values in both directions.
inline constexpr Transaction kWritePvRangeValuesTransactions[] = {{0, kWritePvRangeValuesRequest, kWritePvRangeValuesReply}};
// Values 0, 2, 5, 6, 7, 9 to 14 and 16, in ascending order; the range errors 9 to 13 and the
// warning 14 come from responses shared with no other command here.
inline constexpr ResponseCode kWritePvRangeValuesCodes[] = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes, kDeviceSpecificError, kInWriteProtectMode, kLowerRangeTooHigh, kLowerRangeTooLow, kUpperRangeTooHigh, kUpperRangeTooLow, kRangeOutOfLimits, kSpanTooSmall, kAccessRestricted};
inline constexpr CommandDescription kWritePvRangeValues{35, Operation::Write, kWritePvRangeValuesTransactions, kWritePvRangeValuesCodes};

// ---- 38 reset_configuration_change_flag

inline constexpr DataItem kStatusOnlyReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
};
// The empty request is an empty span: the request list is still created, and fillList adds nothing
// to it.
inline constexpr Transaction kResetConfigurationChangeFlagTransactions[] = {{0, {}, kStatusOnlyReply}};
inline constexpr ResponseCode kResetConfigurationChangeFlagCodes[] = {kNoSpecificError, kDeviceSpecificError, kInWriteProtectMode, kAccessRestricted};
// Command is operation code 2: neither read nor write.
inline constexpr CommandDescription kResetConfigurationChangeFlag{38, Operation::Command, kResetConfigurationChangeFlagTransactions, kResetConfigurationChangeFlagCodes};

// ---- 42 perform_master_reset_42

inline constexpr Transaction kPerformMasterResetTransactions[] = {{0, {}, kStatusOnlyReply}};
// Three codes only, 0, 6 and 16, with no write-protect entry, unlike command 38.
inline constexpr ResponseCode kPerformMasterResetCodes[] = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
inline constexpr CommandDescription kPerformMasterReset{42, Operation::Command, kPerformMasterResetTransactions, kPerformMasterResetCodes};

// ---- 44 write_pv_units

inline constexpr DataItem kWritePvUnitsRequest[] = {
    dynamicVariables(1, "DIGITAL_UNITS"_member, 178, 48),  // prime_unit
};
// The reply echoes the written unit through the same chain as the request, at its own source
// position.
inline constexpr DataItem kWritePvUnitsReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    dynamicVariables(1, "DIGITAL_UNITS"_member, 183, 78),  // prime_unit
};
// Request and reply in transaction 0, as in the other write commands.
inline constexpr Transaction kWritePvUnitsTransactions[] = {{0, kWritePvUnitsRequest, kWritePvUnitsReply}};
// Value 2 rejects a unit the device does not accept.
inline constexpr ResponseCode kWritePvUnitsCodes[] = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes, kDeviceSpecificError, kInWriteProtectMode, kAccessRestricted};
// Write, number 44.
inline constexpr CommandDescription kWritePvUnits{44, Operation::Write, kWritePvUnitsTransactions, kWritePvUnitsCodes};

// ---- 48 read_additional_transmitter_status: status bytes 15 to 18 do not exist and go as dummyByte

inline constexpr DataItem kReadAdditionalTransmitterStatusReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"xmtr_specific_status_0"},
    Ref{"xmtr_specific_status_1"},
    Ref{"xmtr_specific_status_2"},
    Ref{"xmtr_specific_status_3"},
    Ref{"xmtr_specific_status_4"},
    Ref{"xmtr_specific_status_5"},
    Ref{"xmtr_specific_status_6"},
    Ref{"xmtr_specific_status_7"},
    Ref{"xmtr_specific_status_8"},
    Ref{"xmtr_specific_status_9"},
    Ref{"xmtr_specific_status_10"},
    Ref{"xmtr_specific_status_11"},
    Ref{"xmtr_specific_status_12"},
    Ref{"xmtr_specific_status_13"},
    Ref{"xmtr_specific_status_14"},
    Ref{"dummyByte"},
    Ref{"dummyByte"},
    Ref{"dummyByte"},
    Ref{"dummyByte"},
    Ref{"xmtr_specific_status_19"},
    Ref{"xmtr_specific_status_20"},
    Ref{"xmtr_specific_status_21"},
};
// No request data: only the 24-item reply, of which the four dummyByte references are built as
// four separate items.
inline constexpr Transaction kReadAdditionalTransmitterStatusTransactions[] = {{0, {}, kReadAdditionalTransmitterStatusReply}};
// Here the value-8 entry is kUpdateInProgress; order 0, 6, 8, 16.
inline constexpr ResponseCode kReadAdditionalTransmitterStatusCodes[] = {kNoSpecificError, kDeviceSpecificError, kUpdateInProgress, kAccessRestricted};
// The only Read command in this file.
inline constexpr CommandDescription kReadAdditionalTransmitterStatus{48, Operation::Read, kReadAdditionalTransmitterStatusTransactions, kReadAdditionalTransmitterStatusCodes};

// ---- 59 write_number_of_response_preambles

inline constexpr DataItem kWriteNumberOfResponsePreamblesRequest[] = {
    Ref{"response_preambles"},
};
// response_preambles is a plain Ref, so no chain is walked and no source position is kept.
inline constexpr DataItem kWriteNumberOfResponsePreamblesReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"response_preambles"},
};
// Transaction 0 sends the count and reads it back.
inline constexpr Transaction kWriteNumberOfResponsePreamblesTransactions[] = {{0, kWriteNumberOfResponsePreamblesRequest, kWriteNumberOfResponsePreamblesReply}};
// Same codes as command 34 less the value-8 warning, still ascending.
inline constexpr ResponseCode kWriteNumberOfResponsePreamblesCodes[] = {kNoSpecificError, kValueTooHigh, kValueTooLow, kTooFewDataBytes, kDeviceSpecificError, kInWriteProtectMode, kAccessRestricted};
// Write, number 59.
inline constexpr CommandDescription kWriteNumberOfResponsePreambles{59, Operation::Write, kWriteNumberOfResponsePreamblesTransactions, kWriteNumberOfResponsePreamblesCodes};

// clang-format on

}  // namespace dd::plugin::commands::common_practice
