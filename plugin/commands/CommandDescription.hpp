#pragma once
// A command as the device description gives it: number, operation, transactions with
// request and reply data items in wire order, and response codes. The command engine turns
// a description into host calls.
//
//   constexpr DataItem kReadPvReply[] = {
//       Ref{"response_code"},
//       Ref{"device_status"},
//       Chain{{"dynamic_variables", 1, "DIGITAL_UNITS", {kUniversal, 156, 94}}},
//       Chain{{"dynamic_variables", 1, "DIGITAL_VALUE", {kUniversal, 156, 132}}},
//   };

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "commands/ReferenceChain.hpp"

namespace dd::plugin::commands {

/// CommandOperation codes.
enum class Operation : std::int32_t { Read = 0, Write = 1, Command = 2 };

/// ResponseCodeType codes.
enum class ResponseType : std::int32_t {
  Success = 0,
  DataEntryWarning = 1,
  MiscWarning = 2,
  DataEntryError = 3,
  ModeError = 4,
  NotUsed = 5,
  MiscError = 6,
};

/// The data item flags INFO and INDEX; a new item has neither.
struct ItemFlags {
  bool info = false;
  bool index = false;
};
inline constexpr ItemFlags kInfo{true, false};
inline constexpr ItemFlags kInfoIndex{true, true};

/// A constant data item (a 16-bit integer on the wire).
struct Const {
  std::int16_t value;
};
/// A reference to a variable by name.
struct Ref {
  std::string_view variable;
  ItemFlags flags = {};
};
/// A chained reference A[i].M, resolved at build time and tested for being a variable.
struct Chain {
  ChainedReference reference;
  ItemFlags flags = {};
};
/// The element A[v] chosen by the current value of variable v at build time.
struct Indexed {
  IndexedReference reference;
  ItemFlags flags = {};
};

using DataItem = std::variant<Const, Ref, Chain, Indexed>;

struct Transaction {
  std::int32_t number;
  std::span<const DataItem> request;  ///< wire order
  std::span<const DataItem> reply;    ///< wire order
};

struct ResponseCode {
  std::int32_t value;
  ResponseType type;
  std::string_view description;
};

struct CommandDescription {
  std::int32_t number;
  Operation operation;
  std::span<const Transaction> transactions;  ///< ascending by number
  std::span<const ResponseCode> responseCodes;  ///< ascending by value
};

}  // namespace dd::plugin::commands
