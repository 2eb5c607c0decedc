#pragma once
// The layout of one transaction of a command: its request and reply items as typed data in
// wire order. A host builds layouts from the command descriptions it holds; the library
// encodes and decodes by them and never sees the host's classes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hart/DataType.hpp"
#include "hart/Result.hpp"

namespace dd::hart {

/// One data item: a constant, or a variable with its type and size.
struct LayoutItem {
  DataType type = DataType::Constant;
  /// Bytes of an integer, characters of a text; 0 where the type fixes it.
  int size = 0;
  /// The variable's name; empty for a constant.
  std::string name;
  /// The value of a constant item.
  std::int64_t constant = 0;
  /// The item flags of the description: INFO (informational, not stored by the receiver)
  /// and INDEX (its value selects the element that later items refer to).
  bool info = false;
  bool index = false;

  bool isConstant() const noexcept { return type == DataType::Constant; }

  static LayoutItem constantItem(std::int64_t value);
  static LayoutItem variable(std::string name, DataType type, int size = 0);
};

/// What a command does, as its description says.
enum class Operation : std::int8_t { kUnknown = -1, kRead = 0, kWrite = 1, kCommand = 2 };

/// "read", "write", "command"; "unknown" for a command the description gives none.
const char* operationName(Operation operation) noexcept;

/// Request and reply of one transaction. The reply begins with the response code and the
/// field device status.
struct TransactionLayout {
  int command = 0;
  int transaction = 0;
  std::vector<LayoutItem> request;
  std::vector<LayoutItem> reply;
};

/// The bytes a list of items takes on the wire.
Result<std::size_t> wireSize(std::span<const LayoutItem> items);

/// A decoded item: the layout item (by position in the list) and its value.
struct DecodedItem {
  std::size_t position;
  std::string name;
  WireValue value;
};

/// Where encodeItems finds the value of a variable item; nullopt when there is none.
using ValueSource = std::function<std::optional<WireValue>(const LayoutItem&)>;

/// The data bytes of `items`: constants from the layout, variables from `values`. Fails,
/// naming the item, when a value is missing or does not fit; nothing is half-encoded.
Result<std::vector<std::uint8_t>> encodeItems(std::span<const LayoutItem> items,
                                              const ValueSource& values);

/// Decodes `data` by `items`. Constants are checked against the layout. Data shorter than
/// the items fails with `shortCode` (kTooFewDataBytes for a request, kReplyTooShort for a
/// reply); bytes beyond the items are ignored, as newer revisions append fields.
Result<std::vector<DecodedItem>> decodeItems(std::span<const LayoutItem> items,
                                             std::span<const std::uint8_t> data,
                                             Errc shortCode = Errc::kTooFewDataBytes);

}  // namespace dd::hart
