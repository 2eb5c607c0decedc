/*
 * Turns a named command and transaction into a request frame, and a received reply back into host
 * values. prepareRequest looks up the command's summary and its laid-out transaction, asks the
 * caller's RequestValues for each request item and converts it with toWire. decodeCommandReply
 * decodes the reply bytes against a layout and maps each non-constant item back with fromWire.
 * exchange chains the two around one link.transact call, so the reply is read with the layout that
 * built the request.
 */
#include "device/CommandExchange.hpp"

#include "device/WireValues.hpp"
#include "hostmodel/Error.hpp"

namespace dd::device {

hart::Result<CommandReply> decodeCommandReply(const CommandSummary& command,
                                              hart::TransactionLayout layout,
                                              std::span<const std::uint8_t> data) {
  auto decoded = hart::decodeReply(layout, data);
  if (!decoded) return decoded.error();
  CommandReply reply;
  reply.status = decoded->status;
  reply.statusOnly = decoded->statusOnly;
  reply.extraBytes = decoded->extraBytes;
  // The extra bytes are the last extraBytes of the data, so they are copied from its tail: 10
  // bytes with 2 extra copy data[8] and data[9].
  reply.extra.assign(data.end() - static_cast<std::ptrdiff_t>(decoded->extraBytes), data.end());
  // The response code is matched against the command's table only when the status reports no
  // communication error; otherwise reply.responseCode is left as constructed.
  if (!reply.status.communicationError) {
    reply.responseCode = command.responseCode(reply.status.responseCode);
  }
  for (const auto& item : decoded->items) {
    // item.position indexes the layout's reply list, which supplies the name, type and info flag;
    // constant items are framing, not values, and are left out.
    const auto& layoutItem = layout.reply[item.position];
    if (layoutItem.isConstant()) continue;
    reply.values.push_back(
        {layoutItem.name, fromWire(item.value, layoutItem.type), layoutItem.info});
  }
  // The layout is moved in only after the loop has finished reading layout.reply.
  reply.layout = std::move(layout);
  return reply;
}

hart::Result<PreparedRequest> prepareRequest(CommandLayouts& layouts, const hart::Address& address,
                                             std::string_view command, int transaction,
                                             const RequestValues& values) {
  const CommandSummary* summary = layouts.command(command);
  if (!summary) {
    return hart::makeError(hart::Errc::kBadLayout,
                           "there is no command \"" + std::string(command) + "\"");
  }
  PreparedRequest prepared;
  prepared.command = summary;
  try {
    // Layout problems arrive as Error exceptions; they become kBadLayout results, so callers see
    // failures only as Result errors.
    prepared.layout = layouts.layout(command, transaction);
  } catch (const Error& e) {
    return hart::makeError(hart::Errc::kBadLayout, e.description());
  }
  // A value of the wrong kind says so, not merely that it is missing.
  std::optional<hart::Error> unusable;
  auto data = hart::encodeItems(
      prepared.layout.request, [&](const hart::LayoutItem& item) -> std::optional<hart::WireValue> {
        const auto value = values(item.name);
        if (!value) return std::nullopt;
        auto wire = toWire(*value, item.type);
        if (!wire) {
          // Only the first conversion failure is kept, prefixed with the item's name; every
          // failing item still returns nullopt to the encoder.
          if (!unusable)
            unusable = hart::makeError(wire.error().code, item.name + ": " + wire.error().message);
          return std::nullopt;
        }
        return std::move(*wire);
      });
  // When a conversion failed, its error replaces the encoder's own error for the same encoding.
  if (!data) return unusable ? *unusable : data.error();

  prepared.frame.type = hart::FrameType::Request;
  prepared.frame.address = address;
  prepared.frame.command = static_cast<std::uint8_t>(summary->number);
  prepared.frame.data = std::move(*data);
  return prepared;
}

hart::Result<CommandReply> exchange(CommandLayouts& layouts, hart::Link& link,
                                    const hart::Address& address, std::string_view command,
                                    int transaction, const RequestValues& values) {
  auto prepared = prepareRequest(layouts, address, command, transaction, values);
  if (!prepared) return prepared.error();
  // A failure to prepare or to transact returns before any decoding.
  auto reply = link.transact(prepared->frame);
  if (!reply) return reply.error();
  return decodeCommandReply(*prepared->command, std::move(prepared->layout), reply->data);
}

}  // namespace dd::device
