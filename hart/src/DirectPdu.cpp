// Direct PDU bodies to and from bytes.

#include "hart/DirectPdu.hpp"

#include <string>

#include "BigEndian.hpp"

namespace dd::hart::ip {

// The body is device status, extended status, then for each command its number, a one-byte count
// and the data. A command with more than 255 data bytes fails the whole encode, since its count
// must fit one byte.
Result<std::vector<std::uint8_t>> encodeDirectPdu(const DirectPdu& pdu) {
  detail::BodyWriter out;
  out.put(pdu.deviceStatus);
  out.put(pdu.extendedStatus);
  for (const auto& command : pdu.commands) {
    if (command.data.size() > 255) {
      return makeError(Errc::kBadMessage, "command " + std::to_string(command.command) +
                                              ": " + std::to_string(command.data.size()) +
                                              " data bytes do not fit a Direct PDU (at most 255)");
    }
    out.put(command.command);
    out.put(static_cast<std::uint8_t>(command.data.size()));
    out.putBytes(command.data);
  }
  return out.take();
}

// With `response` set, each command must carry at least one data byte, its response code; requests
// may carry none. A body of just the two status bytes decodes to a PDU with no commands.
Result<DirectPdu> decodeDirectPdu(std::span<const std::uint8_t> body, bool response) {
  if (body.size() < 2) {
    return makeError(Errc::kTruncated, "a Direct PDU begins with 2 status bytes, " +
                                           std::to_string(body.size()) + " present");
  }
  detail::BodyReader in(body);
  DirectPdu pdu;
  pdu.deviceStatus = in.get<std::uint8_t>();
  pdu.extendedStatus = in.get<std::uint8_t>();
  while (in.left() > 0) {
    // Commands are numbered from 1 in messages, counting those already decoded.
    const std::string where = "Direct PDU command " + std::to_string(pdu.commands.size() + 1);
    // The two-byte number and the one-byte count must all be present before get() runs, because
    // BodyReader does no bounds checks of its own.
    if (in.left() < 3) {
      return makeError(Errc::kTruncated, where + ": its number and byte count need 3 bytes, " +
                                             std::to_string(in.left()) + " present");
    }
    DirectCommand command;
    command.command = in.get<std::uint16_t>();
    const auto count = in.get<std::uint8_t>();
    if (in.left() < count) {
      return makeError(Errc::kTruncated, where + ": byte count " + std::to_string(count) + ", " +
                                             std::to_string(in.left()) + " present");
    }
    if (response && count == 0) {
      return makeError(Errc::kBadMessage, where + ": a response without its response code");
    }
    const auto data = in.take(count);
    command.data.assign(data.begin(), data.end());
    pdu.commands.push_back(std::move(command));
  }
  return pdu;
}

}  // namespace dd::hart::ip
