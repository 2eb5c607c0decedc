#pragma once
// The device-specific commands 144 (read) and 145 (write) of single members of the
// device's variable set. Each has seventeen transactions: transaction 1 carries any member
// of variable_array, selected by variable_array_index; transactions 2 to 17 carry a value
// with its unit, selected by a fixed code.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "commands/CommandDescription.hpp"
#include "commands/ResponseCodes.hpp"

namespace dd::plugin::commands::array_member {

using namespace responses;

inline constexpr std::string_view kSource = "11/98/0101/V0_Korvan-Basic_base.ddl";

/// variable_array[variable_array_index] at line,column: the element whose index is the
/// value variable_array_index holds when this item is created.
constexpr Indexed selectedMember(std::int32_t line, std::int32_t column) {
  return Indexed{{"variable_array", "variable_array_index", {kSource, line, column}}};
}

// clang-format off

// ---- transaction 1: any member, by index; the index goes as INFO and INDEX in the request

inline constexpr DataItem kReadAnyMemberRequest[] = {
    Ref{"variable_array_index", kInfoIndex},
};
inline constexpr DataItem kReadAnyMemberReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"variable_array_index"},
    Const{251},
    selectedMember(54, 24),
};
inline constexpr DataItem kWriteAnyMemberRequest[] = {
    Ref{"variable_array_index", kInfoIndex},
    Const{251},
    selectedMember(97, 24),
};
inline constexpr DataItem kWriteAnyMemberReply[] = {
    Ref{"response_code"},
    Ref{"device_status"},
    Ref{"variable_array_index"},
    Const{251},
    selectedMember(105, 24),
};

// ---- transactions 2 to 17: a value with its unit, by code

struct CodedValue {
  std::int16_t code;
  std::string_view unit;
  std::string_view value;
};

inline constexpr CodedValue kCodedValues[] = {  // transaction
    {97, "setpointunit", "setpoint"},           // 2
    {117, "unitLC1", "lc1AlarmThreshold"},      // 3
    {118, "unitLC2", "lc2AlarmThreshold"},      // 4
    {119, "unitLC3", "lc3AlarmThreshold"},      // 5
    {120, "unitLC4", "lc4AlarmThreshold"},      // 6
    {121, "unitLC5", "lc5AlarmThreshold"},      // 7
    {128, "unitLC1", "lc1OffThreshold"},        // 8
    {129, "unitLC2", "lc2OffThreshold"},        // 9
    {130, "unitLC3", "lc3OffThreshold"},        // 10
    {131, "unitLC4", "lc4OffThreshold"},        // 11
    {132, "unitLC5", "lc5OffThreshold"},        // 12
    {133, "unitLC1", "lc1OnThreshold"},         // 13
    {134, "unitLC2", "lc2OnThreshold"},         // 14
    {135, "unitLC3", "lc3OnThreshold"},         // 15
    {136, "unitLC4", "lc4OnThreshold"},         // 16
    {137, "unitLC5", "lc5OnThreshold"},         // 17
};

// clang-format on

inline constexpr std::size_t kCodedCount = std::size(kCodedValues);
inline constexpr std::int32_t kFirstCodedTransaction = 2;

/// 144 request: the code.
constexpr std::array<DataItem, 1> codeOnly(const CodedValue& v) {
  return {Const{v.code}};
}
/// 145 request: the code, the unit, the value.
constexpr std::array<DataItem, 3> codeUnitValue(const CodedValue& v) {
  return {Const{v.code}, Ref{v.unit}, Ref{v.value}};
}
/// 144 and 145 reply: the status, the code, the unit, the value.
constexpr std::array<DataItem, 5> codedReply(const CodedValue& v) {
  return {Ref{"response_code"}, Ref{"device_status"}, Const{v.code}, Ref{v.unit}, Ref{v.value}};
}

/// One list per coded value, in table order.
template <class Make>
constexpr auto perCodedValue(Make make) {
  std::array<decltype(make(kCodedValues[0])), kCodedCount> lists{};
  for (std::size_t i = 0; i < kCodedCount; ++i) lists[i] = make(kCodedValues[i]);
  return lists;
}

inline constexpr auto kCodeOnlyRequests = perCodedValue(codeOnly);
inline constexpr auto kCodeUnitValueRequests = perCodedValue(codeUnitValue);
inline constexpr auto kCodedReplies = perCodedValue(codedReply);

/// Transaction 1, then one transaction per coded value, numbered from 2.
template <std::size_t RequestSize, std::size_t ReplySize>
constexpr std::array<Transaction, 1 + kCodedCount> seventeenTransactions(
    const Transaction& first,
    const std::array<std::array<DataItem, RequestSize>, kCodedCount>& requests,
    const std::array<std::array<DataItem, ReplySize>, kCodedCount>& replies) {
  std::array<Transaction, 1 + kCodedCount> all{};
  all[0] = first;
  for (std::size_t i = 0; i < kCodedCount; ++i) {
    all[i + 1] = {kFirstCodedTransaction + static_cast<std::int32_t>(i), requests[i], replies[i]};
  }
  return all;
}

// clang-format off

// ---- 144 read_member_of_variable_array

inline constexpr auto kReadMemberTransactions = seventeenTransactions({1, kReadAnyMemberRequest, kReadAnyMemberReply}, kCodeOnlyRequests, kCodedReplies);
inline constexpr ResponseCode kReadMemberCodes[] = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes};
inline constexpr CommandDescription kReadMemberOfVariableArray{144, Operation::Read, kReadMemberTransactions, kReadMemberCodes};

// ---- 145 write_member_of_variable_array

inline constexpr auto kWriteMemberTransactions = seventeenTransactions({1, kWriteAnyMemberRequest, kWriteAnyMemberReply}, kCodeUnitValueRequests, kCodedReplies);
inline constexpr ResponseCode kWriteMemberCodes[] = {kNoSpecificError, kInvalidSelection, kValueTooHigh, kValueTooLow, kTooFewDataBytes, kInWriteProtectMode};
inline constexpr CommandDescription kWriteMemberOfVariableArray{145, Operation::Write, kWriteMemberTransactions, kWriteMemberCodes};

// clang-format on

}  // namespace dd::plugin::commands::array_member
