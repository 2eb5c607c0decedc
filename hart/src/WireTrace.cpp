/*
 * Turns bytes moved over a link into one line of text and wraps that in a Tap that hands each line
 * to a writer. With HART-IP framing, a token-passing request or response that has a body prints
 * only the body's hex, with the direction and place as a trailing "#" remark. Any other HART-IP
 * message, or bytes that do not decode as one, become a line that starts with "#", names the
 * message and then gives all the hex. Other framing prints the hex with the same trailing remark.
 */
#include "hart/WireTrace.hpp"

#include <utility>

#include "hart/HartIp.hpp"

namespace dd::hart {
namespace {

// Each byte becomes two upper-case hex digits, high nibble first, separated by single spaces;
// {0x0A, 0xFF} gives "0A FF" and an empty span adds nothing.
void appendHexBytes(std::string& out, std::span<const std::uint8_t> bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
}

// The name is built from the message id, or "message id N" for an id not listed, and then from the
// type; only error and NAK replies add the text of the header's status.
std::string messageName(const ip::Header& header) {
  std::string name;
  switch (header.id) {
    case ip::MessageId::SessionInitiate:
      name = "session initiate";
      break;
    case ip::MessageId::SessionClose:
      name = "session close";
      break;
    case ip::MessageId::KeepAlive:
      name = "keep-alive";
      break;
    case ip::MessageId::TokenPassingPdu:
      name = "token-passing";
      break;
    case ip::MessageId::DirectPdu:
      name = "direct PDU";
      break;
    case ip::MessageId::ReadAuditLog:
      name = "read audit log";
      break;
    default:
      name = "message id " + std::to_string(static_cast<int>(header.id));
  }
  switch (header.type) {
    case ip::MessageType::Request:
      return name + " request";
    case ip::MessageType::Response:
      return name + " response";
    case ip::MessageType::Error:
      return name + " error, " + ip::statusText(header.status);
    case ip::MessageType::Nak:
      return name + " NAK, " + ip::statusText(header.status);
    default:
      return name;
  }
}

}  // namespace

std::string traceLine(Direction direction, std::span<const std::uint8_t> bytes,
                      TraceFraming framing, TraceSide side, const std::string& where) {
  // Device-side lines read "sent on"/"received on" the place, the other side's read "sent
  // to"/"received from" it.
  const bool sent = direction == Direction::Sent;
  const std::string how = side == TraceSide::Device ? (sent ? "sent on " : "received on ")
                                                    : (sent ? "sent to " : "received from ");
  std::string line;
  if (framing == TraceFraming::HartIp) {
    const auto message = ip::decodeMessage(bytes, ip::HeaderCheck::kFrameOnly);
    // Only a token-passing request or response with a non-empty body counts as a telegram; a
    // token-passing error, NAK or empty body falls to the "#" form.
    const bool telegram = message && message->header.id == ip::MessageId::TokenPassingPdu &&
                          (message->header.type == ip::MessageType::Request ||
                           message->header.type == ip::MessageType::Response) &&
                          !message->body.empty();
    if (!telegram) {
      line = "# " + how + where + ": HART-IP " +
             (message ? messageName(message->header) : std::string("bytes")) + ": ";
      appendHexBytes(line, bytes);
      return line;
    }
    // For a telegram only the body is dumped, so the HART-IP header bytes do not appear in the
    // line.
    appendHexBytes(line, message->body);
  } else {
    appendHexBytes(line, bytes);
  }
  return line + "  # " + how + where;
}

Tap traceTap(TraceFraming framing, TraceSide side, std::string where,
             std::function<void(const std::string&)> write) {
  // The lambda owns its own `where` and writer, moved in, so the returned Tap keeps working after
  // the caller's strings are gone.
  return [framing, side, where = std::move(where), write = std::move(write)](
             Direction direction, std::span<const std::uint8_t> bytes) {
    write(traceLine(direction, bytes, framing, side, where));
  };
}

}  // namespace dd::hart
