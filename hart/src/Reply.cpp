// The data of a reply frame decoded by its command's reply layout.

#include "hart/Reply.hpp"

#include <string>

namespace dd::hart {
namespace {

constexpr std::size_t kStatusBytes = 2;

std::string commandText(const TransactionLayout& layout) {
  return "command " + std::to_string(layout.command) + " reply";
}

Error aboutCommand(const TransactionLayout& layout, const Error& error) {
  return makeError(error.code, commandText(layout) + ": " + error.message);
}

}  // namespace

Result<DecodedReply> decodeReply(const TransactionLayout& layout,
                                 std::span<const std::uint8_t> data) {
  const auto status = replyStatus(data);
  if (!status) return aboutCommand(layout, status.error());
  DecodedReply reply;
  reply.status = *status;
  if (status->communicationError) return reply;

  const auto needed = wireSize(layout.reply);
  if (!needed) return aboutCommand(layout, needed.error());
  std::span<const LayoutItem> items = layout.reply;
  if (data.size() == kStatusBytes && *needed > kStatusBytes) {
    // A device that answers with an error code sends the status alone: decode the items
    // that the two bytes hold (the response code and the device status).
    reply.statusOnly = true;
    std::size_t covered = 0;
    std::size_t count = 0;
    while (count < items.size()) {
      const auto size = wireSize(items[count].type, items[count].size);
      if (!size || covered + *size > kStatusBytes) break;
      covered += *size;
      ++count;
    }
    items = items.first(count);
  } else if (data.size() < *needed) {
    return makeError(Errc::kReplyTooShort,
                     commandText(layout) + ": " + std::to_string(data.size()) +
                         " data bytes, its layout needs " + std::to_string(*needed));
  } else {
    reply.extraBytes = data.size() - *needed;
  }

  auto decoded = decodeItems(items, data, Errc::kReplyTooShort);
  if (!decoded) return aboutCommand(layout, decoded.error());
  reply.items = std::move(*decoded);
  return reply;
}

}  // namespace dd::hart
