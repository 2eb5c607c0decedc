// The data of a transaction's items: encoded from a host's values, decoded into values.

#include "hart/Layout.hpp"

#include <string>
#include <utility>

namespace dd::hart {
namespace {

/// "tag at position 2" or "constant 97 at position 0", for messages.
std::string itemLabel(const LayoutItem& item, std::size_t position) {
  // Constants have no name, so the label shows their value in its place.
  const std::string name =
      item.isConstant() ? "constant " + std::to_string(item.constant) : item.name;
  return name + " at position " + std::to_string(position);
}

// Keeps the inner error's code and prefixes the item's label and position, so the caller sees
// which item failed and why.
Error aboutItem(const LayoutItem& item, std::size_t position, const Error& error) {
  return makeError(error.code, itemLabel(item, position) + ": " + error.message);
}

/// The one byte of a constant; a layout with a constant beyond it cannot be sent.
Result<std::uint8_t> constantByte(const LayoutItem& item, std::size_t position) {
  // For example, a constant of 97 passes as byte 97, while 256 or -1 fails with kBadLayout before
  // any data is sent or checked.
  if (item.constant < 0 || item.constant > 255) {
    return makeError(Errc::kBadLayout,
                     itemLabel(item, position) + ": a constant is one byte (0..255)");
  }
  return static_cast<std::uint8_t>(item.constant);
}

}  // namespace

// Only the constant is set; type, size and name keep their defaults.
LayoutItem LayoutItem::constantItem(std::int64_t value) {
  LayoutItem item;
  item.constant = value;
  return item;
}

LayoutItem LayoutItem::variable(std::string name, DataType type, int size) {
  LayoutItem item;
  item.type = type;
  item.size = size;
  item.name = std::move(name);
  return item;
}

// Adds the sizes of the items in layout order; the first item whose type and size give no size
// stops the sum with that error, labelled by position.
Result<std::size_t> wireSize(std::span<const LayoutItem> items) {
  std::size_t total = 0;
  for (std::size_t position = 0; position < items.size(); ++position) {
    const auto size = wireSize(items[position].type, items[position].size);
    if (!size) return aboutItem(items[position], position, size.error());
    total += *size;
  }
  return total;
}

Result<std::vector<std::uint8_t>> encodeItems(std::span<const LayoutItem> items,
                                              const ValueSource& values) {
  std::vector<std::uint8_t> data;
  for (std::size_t position = 0; position < items.size(); ++position) {
    const LayoutItem& item = items[position];
    // Constants are written straight from the layout and never ask the value source.
    if (item.isConstant()) {
      const auto byte = constantByte(item, position);
      if (!byte) return byte.error();
      data.push_back(*byte);
      continue;
    }
    // An empty ValueSource is treated like one that returns no value, so either gives
    // kMissingValue.
    const std::optional<WireValue> value = values ? values(item) : std::nullopt;
    if (!value) {
      return makeError(Errc::kMissingValue, itemLabel(item, position) + ": no value to send");
    }
    // encodeValue appends to data, so the items land back to back in layout order.
    const Status status = encodeValue(item.type, item.size, *value, data);
    if (!status) return aboutItem(item, position, status.error());
  }
  return data;
}

Result<std::vector<DecodedItem>> decodeItems(std::span<const LayoutItem> items,
                                             std::span<const std::uint8_t> data, Errc shortCode) {
  std::vector<DecodedItem> decoded;
  std::size_t offset = 0;
  for (std::size_t position = 0; position < items.size(); ++position) {
    const LayoutItem& item = items[position];
    const auto size = wireSize(item.type, item.size);
    if (!size) return aboutItem(item, position, size.error());
    // The offset never passes data.size(), because each item is checked before it advances, so the
    // subtraction cannot wrap. Example: offset 3, size 2 and 4 bytes present give "needs data
    // bytes 4..5, 4 present" under shortCode.
    if (data.size() - offset < *size) {
      return makeError(shortCode, itemLabel(item, position) + ": needs data bytes " +
                                      std::to_string(offset + 1) + ".." +
                                      std::to_string(offset + *size) + ", " +
                                      std::to_string(data.size()) + " present");
    }
    const auto bytes = data.subspan(offset, *size);
    offset += *size;
    if (item.isConstant()) {
      const auto byte = constantByte(item, position);
      if (!byte) return byte.error();
      // A constant must come back as the same byte, and it adds nothing to the decoded list.
      if (bytes[0] != *byte) {
        return makeError(Errc::kConstantMismatch,
                         itemLabel(item, position) + ": " + std::to_string(bytes[0]) + " received");
      }
      continue;
    }
    auto value = decodeValue(item.type, item.size, bytes);
    if (!value) return aboutItem(item, position, value.error());
    // The position is stored because constants leave gaps, so the index in the decoded list
    // differs from the index in the layout.
    decoded.push_back({position, item.name, std::move(*value)});
  }
  return decoded;
}

// kUnknown and any value outside the listed cases fall through to "unknown".
const char* operationName(Operation operation) noexcept {
  switch (operation) {
    case Operation::kRead:
      return "read";
    case Operation::kWrite:
      return "write";
    case Operation::kCommand:
      return "command";
    case Operation::kUnknown:
      break;
  }
  return "unknown";
}

}  // namespace dd::hart
