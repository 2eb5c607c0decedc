#pragma once
// What a person reads of a device's answers: who answered command 0, and each reply's
// response code (its text and type from the command's list) and device status (the texts
// and status classes of its set bits).

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "ItemViews.hpp"
#include "device/DeviceSession.hpp"

namespace ddinspect {

/// "success", "data-entry warning", "miscellaneous warning", "data-entry error", "mode
/// error", "not used", "miscellaneous error"; "type N" for others.
std::string responseCodeTypeName(int type);

/// {"command", "number", "transaction", "communicationError", "responseCode": {"value",
/// "type", "typeName", "text"}, "deviceStatus": decoded status byte}.
Json replyJson(ViewContext& context, const std::string& command,
               const dd::device::CommandReply& reply);

/// A decoded status byte (decodeStatus) on one line: "0x50: Configuration changed [misc];
/// More status available", "0x00 (no bit set)".
std::string statusLine(const Json& status);

/// "read_pv (command 1): response code 0 No specific error (success); device status 0x40:
/// A modification has been made ... [misc, ignore in a temporary master]".
void printReply(const Json& reply, std::ostream& out, const std::string& indent = "");

/// What HART makes of command 0's byte 7 and the HART 7 fields: {"hardwareRevision",
/// "physicalSignaling": {"code", "name"}, "hart7": {...} or null}.
Json command0Json(ViewContext& context, const dd::device::Command0Fields& fields);
/// Their lines for a person ("hardware revision", "physical signaling", the HART 7 fields).
std::vector<std::pair<std::string, std::string>> command0Rows(const Json& fields);

/// The identity a device answered, with the manufacturer's name and whether it is the one
/// the description describes.
Json identityJson(ViewContext& context, const dd::device::DeviceIdentity& identity,
                  const std::string& device);
void printIdentity(const Json& identity, std::ostream& out);

}  // namespace ddinspect
