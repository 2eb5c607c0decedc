/*
 * Describes each universal command as a constexpr CommandDescription built from the arrays above
 * it: DataItem arrays list the request and reply fields, a one-element Transaction array ties them
 * to transaction 0, and a ResponseCode array lists the codes the command may answer. A Ref names a
 * variable, a Const is a fixed value, and dynamicVariables yields a Chain into one member of a
 * dynamic_variables element, carrying its position in kSource. Read commands pass an empty
 * request, while write commands send the written variables and get the same ones back in the
 * reply. Each array must be declared above the description that names it.
 */
#pragma once
// The fourteen HART universal commands of the device: number, operation, the one
// transaction (number 0) with its request and reply in wire order, and the response codes
// in ascending value. Chained items name the variable they reach through pv and sv.

#include <cstdint>
#include <string_view>

#include "commands/CommandDescription.hpp"
#include "commands/ResponseCodes.hpp"
#include "frame/MemberName.hpp"

namespace dd::plugin::commands::universal {

using namespace responses;

// This is the path every dynamicVariables chain records, so the line and column arguments at each
// call are positions in this one source; changing it relocates all of them.
inline constexpr std::string_view kSource = "11/98/0101/UNI_commands.ddl";

/// dynamic_variables[element].member, at line,column of the universal commands' source.
constexpr Chain dynamicVariables(std::int16_t element, MemberName member, std::int32_t line,
                                 std::int32_t column) {
  return Chain{{"dynamic_variables", element, member, {kSource, line, column}}};
}

// clang-format off

// ---- 0 read_unique_identifier, and 11 read_unique_identifier_with_tag (the same reply)

inline constexpr DataItem kUniqueIdentifierReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Const{254},
    Ref{"manufacturer_id"},
    Ref{"device_type"},
    Ref{"request_preambles"},
    Ref{"universal_revision"},
    Ref{"transmitter_revision"},
    Ref{"software_revision"},
    Ref{"hardware_revision"},
    Ref{"device_flags"},
    Ref{"device_id"},
};
// The single transaction is number 0 with an empty request, so nothing is packed into the request
// and only the reply carries data.
inline constexpr Transaction kReadUniqueIdentifierTransactions[] = {{0, {}, kUniqueIdentifierReply}};
// Kept in ascending code value like every list here; a new code goes in at its place in that
// order, not at the end.
inline constexpr ResponseCode kReadUniqueIdentifierCodes[] = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
// Command 0 is a read. Its reply array also serves command 11 below, so editing
// kUniqueIdentifierReply changes both commands.
inline constexpr CommandDescription kReadUniqueIdentifier{0, Operation::Read, kReadUniqueIdentifierTransactions, kReadUniqueIdentifierCodes};

// ---- 1 read_pv

inline constexpr DataItem kReadPvReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    dynamicVariables(1, "DIGITAL_UNITS"_member, 156, 94),   // prime_unit
    dynamicVariables(1, "DIGITAL_VALUE"_member, 156, 132),  // sensor_value
};
inline constexpr Transaction kReadPvTransactions[] = {{0, {}, kReadPvReply}};
// kUpdateFail appears only in the lists of commands 1, 2 and 3 in this file.
inline constexpr ResponseCode kReadPvCodes[] = {kNoSpecificError, kDeviceSpecificError, kUpdateFail, kAccessRestricted};
// Command 1 is a read; commands 2 and 3 list the same four codes.
inline constexpr CommandDescription kReadPv{1, Operation::Read, kReadPvTransactions, kReadPvCodes};

// ---- 2 read_pv_current_and_percent_range

inline constexpr DataItem kReadPvCurrentAndPercentRangeReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    dynamicVariables(1, "ANALOG_VALUE"_member, 184, 94),    // analog_value
    dynamicVariables(1, "PERCENT_RANGE"_member, 184, 131),  // input_percent_range
};
// Both items reach pv through element 1: the analog value, then the percent of range.
inline constexpr Transaction kReadPvCurrentAndPercentRangeTransactions[] = {{0, {}, kReadPvCurrentAndPercentRangeReply}};
inline constexpr ResponseCode kReadPvCurrentAndPercentRangeCodes[] = {kNoSpecificError, kDeviceSpecificError, kUpdateFail, kAccessRestricted};
inline constexpr CommandDescription kReadPvCurrentAndPercentRange{2, Operation::Read, kReadPvCurrentAndPercentRangeTransactions, kReadPvCurrentAndPercentRangeCodes};

// ---- 3 read_dynamic_variables_and_pv_current

inline constexpr DataItem kReadDynamicVariablesAndPvCurrentReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    dynamicVariables(1, "ANALOG_VALUE"_member, 211, 48),   // analog_value
    dynamicVariables(1, "DIGITAL_UNITS"_member, 212, 48),  // prime_unit
    dynamicVariables(1, "DIGITAL_VALUE"_member, 212, 86),  // sensor_value
    dynamicVariables(2, "DIGITAL_UNITS"_member, 213, 48),  // sensor2_digital_units
    dynamicVariables(2, "DIGITAL_VALUE"_member, 214, 48),  // sensor2_value
};
// The pv analog value comes first, then units before value for pv and then for sv, giving five
// data items after the two status fields.
inline constexpr Transaction kReadDynamicVariablesAndPvCurrentTransactions[] = {{0, {}, kReadDynamicVariablesAndPvCurrentReply}};
inline constexpr ResponseCode kReadDynamicVariablesAndPvCurrentCodes[] = {kNoSpecificError, kDeviceSpecificError, kUpdateFail, kAccessRestricted};
inline constexpr CommandDescription kReadDynamicVariablesAndPvCurrent{3, Operation::Read, kReadDynamicVariablesAndPvCurrentTransactions, kReadDynamicVariablesAndPvCurrentCodes};

// ---- 6 write_polling_address

inline constexpr DataItem kWritePollingAddressRequest[] = {
    Ref{"polling_address"},
};
// The reply names the same variable the request sent, so the echoed value lands in polling_address
// again.
inline constexpr DataItem kWritePollingAddressReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"polling_address"},
};
inline constexpr Transaction kWritePollingAddressTransactions[] = {{0, kWritePollingAddressRequest, kWritePollingAddressReply}};
// Only this command lists kInvalidSelection. kTooFewDataBytes accompanies every command here with
// a non-empty request (6, 11, 17, 18, 19).
inline constexpr ResponseCode kWritePollingAddressCodes[] = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes, kDeviceSpecificError, kInWriteProtectMode, kAccessRestricted};
inline constexpr CommandDescription kWritePollingAddress{6, Operation::Write, kWritePollingAddressTransactions, kWritePollingAddressCodes};

// ---- 11 read_unique_identifier_with_tag: an action on the device, not a read

inline constexpr DataItem kReadUniqueIdentifierWithTagRequest[] = {
    Ref{"tag"},
};
// The tag is the only request item; the reply shares kUniqueIdentifierReply with command 0.
inline constexpr Transaction kReadUniqueIdentifierWithTagTransactions[] = {{0, kReadUniqueIdentifierWithTagRequest, kUniqueIdentifierReply}};
// Unlike the Write commands, this list has no kInWriteProtectMode even though a request is sent.
inline constexpr ResponseCode kReadUniqueIdentifierWithTagCodes[] = {kNoSpecificError, kTooFewDataBytes, kDeviceSpecificError, kAccessRestricted};
inline constexpr CommandDescription kReadUniqueIdentifierWithTag{11, Operation::Command, kReadUniqueIdentifierWithTagTransactions, kReadUniqueIdentifierWithTagCodes};

// ---- 12 read_message

inline constexpr DataItem kReadMessageReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"message"},
};
// Reads message alone; command 17 writes the same variable.
inline constexpr Transaction kReadMessageTransactions[] = {{0, {}, kReadMessageReply}};
inline constexpr ResponseCode kReadMessageCodes[] = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
inline constexpr CommandDescription kReadMessage{12, Operation::Read, kReadMessageTransactions, kReadMessageCodes};

// ---- 13 read_tag_descriptor_date

inline constexpr DataItem kReadTagDescriptorDateReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"tag"},
    Ref{"descriptor"},
    Ref{"date"},
};
// Reads tag, descriptor and date in the same order command 18 writes them.
inline constexpr Transaction kReadTagDescriptorDateTransactions[] = {{0, {}, kReadTagDescriptorDateReply}};
inline constexpr ResponseCode kReadTagDescriptorDateCodes[] = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
inline constexpr CommandDescription kReadTagDescriptorDate{13, Operation::Read, kReadTagDescriptorDateTransactions, kReadTagDescriptorDateCodes};

// ---- 14 read_pv_sensor_info: the two limits go as the placeholder dummyFloat

inline constexpr DataItem kReadPvSensorInfoReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    dynamicVariables(1, "SENSOR_SERIAL_NUMBER"_member, 403, 48),  // sensor_serial_number
    dynamicVariables(1, "SENSOR_UNITS"_member, 404, 48),          // sensor_units
    Ref{"dummyFloat"},
    Ref{"dummyFloat"},
    dynamicVariables(1, "MINIMUM_SPAN"_member, 409, 48),          // sensor_minimum_span
};
// Seven reply items: the two status fields, three pv members, and the two dummyFloat slots between
// the units and the minimum span.
inline constexpr Transaction kReadPvSensorInfoTransactions[] = {{0, {}, kReadPvSensorInfoReply}};
inline constexpr ResponseCode kReadPvSensorInfoCodes[] = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
inline constexpr CommandDescription kReadPvSensorInfo{14, Operation::Read, kReadPvSensorInfoTransactions, kReadPvSensorInfoCodes};

// ---- 15 read_pv_output_info

inline constexpr DataItem kReadPvOutputInfoReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    dynamicVariables(1, "ALARM_CODE"_member, 436, 48),         // analog_alarm_code
    dynamicVariables(1, "TRANSFER_FUNCTION"_member, 437, 48),  // input_transfer_function
    dynamicVariables(1, "RANGE_UNITS"_member, 438, 48),        // input_units
    dynamicVariables(1, "UPPER_RANGE_VALUE"_member, 439, 48),  // input_upper_value
    dynamicVariables(1, "LOWER_RANGE_VALUE"_member, 440, 48),  // input_lower_value
    dynamicVariables(1, "DAMPING_VALUE"_member, 441, 48),      // sensor_damping_value
    Ref{"write_protect"},
    Ref{"private_label_distributor"},
};
// The reply mixes six pv members with two plain variables, write_protect and
// private_label_distributor, that are not reached through dynamic_variables.
inline constexpr Transaction kReadPvOutputInfoTransactions[] = {{0, {}, kReadPvOutputInfoReply}};
inline constexpr ResponseCode kReadPvOutputInfoCodes[] = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
inline constexpr CommandDescription kReadPvOutputInfo{15, Operation::Read, kReadPvOutputInfoTransactions, kReadPvOutputInfoCodes};

// ---- 16 read_final_assembly_number

inline constexpr DataItem kReadFinalAssemblyNumberReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"final_assembly_number"},
};
// This is the read counterpart of command 19.
inline constexpr Transaction kReadFinalAssemblyNumberTransactions[] = {{0, {}, kReadFinalAssemblyNumberReply}};
inline constexpr ResponseCode kReadFinalAssemblyNumberCodes[] = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
inline constexpr CommandDescription kReadFinalAssemblyNumber{16, Operation::Read, kReadFinalAssemblyNumberTransactions, kReadFinalAssemblyNumberCodes};

// ---- 17 write_message

inline constexpr DataItem kWriteMessageRequest[] = {
    Ref{"message"},
};
// The reply repeats the request's message after the two status fields, the layout every Write
// command here follows.
inline constexpr DataItem kWriteMessageReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"message"},
};
inline constexpr Transaction kWriteMessageTransactions[] = {{0, kWriteMessageRequest, kWriteMessageReply}};
// kInWriteProtectMode appears in every Write operation's list and in no Read or Command list.
inline constexpr ResponseCode kWriteMessageCodes[] = {kNoSpecificError, kTooFewDataBytes, kDeviceSpecificError, kInWriteProtectMode, kAccessRestricted};
inline constexpr CommandDescription kWriteMessage{17, Operation::Write, kWriteMessageTransactions, kWriteMessageCodes};

// ---- 18 write_tag_descriptor_date

inline constexpr DataItem kWriteTagDescriptorDateRequest[] = {
    Ref{"tag"},
    Ref{"descriptor"},
    Ref{"date"},
};
// Same three items as the request in the same order, so tag, descriptor and date keep their
// positions between request and reply.
inline constexpr DataItem kWriteTagDescriptorDateReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"tag"},
    Ref{"descriptor"},
    Ref{"date"},
};
inline constexpr Transaction kWriteTagDescriptorDateTransactions[] = {{0, kWriteTagDescriptorDateRequest, kWriteTagDescriptorDateReply}};
inline constexpr ResponseCode kWriteTagDescriptorDateCodes[] = {kNoSpecificError, kTooFewDataBytes, kDeviceSpecificError, kInWriteProtectMode, kAccessRestricted};
inline constexpr CommandDescription kWriteTagDescriptorDate{18, Operation::Write, kWriteTagDescriptorDateTransactions, kWriteTagDescriptorDateCodes};

// ---- 19 write_final_assembly_number

inline constexpr DataItem kWriteFinalAssemblyNumberRequest[] = {
    Ref{"final_assembly_number"},
};
inline constexpr DataItem kWriteFinalAssemblyNumberReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"final_assembly_number"},
};
// Transaction 0 sends final_assembly_number and reads it back.
inline constexpr Transaction kWriteFinalAssemblyNumberTransactions[] = {{0, kWriteFinalAssemblyNumberRequest, kWriteFinalAssemblyNumberReply}};
inline constexpr ResponseCode kWriteFinalAssemblyNumberCodes[] = {kNoSpecificError, kTooFewDataBytes, kDeviceSpecificError, kInWriteProtectMode, kAccessRestricted};
// Command 19 is a write; its read counterpart is command 16.
inline constexpr CommandDescription kWriteFinalAssemblyNumber{19, Operation::Write, kWriteFinalAssemblyNumberTransactions, kWriteFinalAssemblyNumberCodes};

// clang-format on

}  // namespace dd::plugin::commands::universal
