#pragma once
// Direct PDU (HART-IP message id 4, secure sessions): several commands to the server's own
// device in one message, without the frames' addresses and check bytes.
//
// Body: the field device status (1 byte), the extended device status (1 byte), then per
// command its number (2 bytes), the byte count of its data (1 byte) and the data. In a
// request the status bytes are zero; in a response each command's data begins with its
// response code, and the device status, the same for all, is in front.

#include <cstdint>
#include <span>
#include <vector>

#include "hart/Result.hpp"

namespace dd::hart::ip {

struct DirectCommand {
  std::uint16_t command = 0;
  /// A request's data; a response's response code and data.
  std::vector<std::uint8_t> data;
  bool operator==(const DirectCommand&) const = default;
};

struct DirectPdu {
  std::uint8_t deviceStatus = 0;
  std::uint8_t extendedStatus = 0;
  std::vector<DirectCommand> commands;
  bool operator==(const DirectPdu&) const = default;
};

/// Fails for a command's data of more than 255 bytes.
Result<std::vector<std::uint8_t>> encodeDirectPdu(const DirectPdu& pdu);
/// Every count is checked before use. Fails for a body shorter than its status bytes, for a
/// command cut short, and for a command with no response code where `response` says there is
/// one.
Result<DirectPdu> decodeDirectPdu(std::span<const std::uint8_t> body, bool response);

}  // namespace dd::hart::ip
