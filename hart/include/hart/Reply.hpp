#pragma once
// A reply's data decoded by its transaction layout.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hart/Frame.hpp"
#include "hart/Layout.hpp"

namespace dd::hart {

struct DecodedReply {
  ReplyStatus status;
  /// The reply items in wire order, the response code and device status first. Empty for
  /// a communication error; only those two when the device answered with status alone.
  std::vector<DecodedItem> items;
  /// The device sent the two status bytes only (as devices do with an error code).
  bool statusOnly = false;
  /// Bytes beyond the layout, ignored (a newer revision's fields).
  std::size_t extraBytes = 0;
};

/// Decodes the data of a reply frame by `layout.reply`. Fails for data of fewer than two
/// bytes, for data that holds more than the status but less than the layout, and for a
/// constant that differs from the layout's.
Result<DecodedReply> decodeReply(const TransactionLayout& layout,
                                 std::span<const std::uint8_t> data);

}  // namespace dd::hart
