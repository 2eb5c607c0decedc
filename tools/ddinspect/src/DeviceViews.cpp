/*
 * Turns a device's replies and its command 0 identity into JSON, then into lines of text.
 * replyJson and identityJson build the JSON, taking names and texts from the description in the
 * view's language. printReply and printIdentity read that JSON back rather than the device
 * objects, so the JSON output and the text output show the same values. command0Json and
 * command0Rows handle the byte 7 and HART 7 fields for identityJson and printIdentity, and
 * statusLine renders a decoded device status for printReply.
 */
#include "DeviceViews.hpp"

#include <ostream>

#include <fmt/format.h>

#include "StatusView.hpp"

namespace ddinspect {
namespace {

// Indexed by the response code type number, so the order is the mapping: type 0 is "success", 3
// "data-entry error" and 6 "miscellaneous error". Seven entries cover types 0 to 6.
constexpr const char* kTypeNames[] = {
    "success",    "data-entry warning", "miscellaneous warning", "data-entry error",
    "mode error", "not used",           "miscellaneous error",
};

}  // namespace

// Starts from the whole status value as a mask. It then joins each texted bit with "; ", adding
// that bit's class flags in brackets when it has any, and appends the masks of set bits without
// text after all texted bits. For example, text A with flag misc and text B with no flags give
// "...: A [misc]; B".
std::string statusLine(const Json& status) {
  std::string line = hexMask(status["value"].get<std::uint32_t>());
  // Both lists empty means no set bit was decoded, so the line stops here rather than ending in an
  // empty ": ".
  if (status["bits"].empty() && status["bitsWithoutText"].empty()) return line + " (no bit set)";
  std::string texts;
  for (const auto& bit : status["bits"]) {
    std::string classes;
    if (!bit["statusClass"].is_null()) {
      for (const auto& flag : bit["statusClass"]["flags"]) {
        classes += (classes.empty() ? "" : ", ") + flag["name"].get<std::string>();
      }
    }
    texts += (texts.empty() ? "" : "; ") + bit["text"].get<std::string>() +
             (classes.empty() ? "" : " [" + classes + "]");
  }
  for (const auto& mask : status["bitsWithoutText"]) {
    texts += (texts.empty() ? "" : "; ") + hexMask(mask.get<std::uint32_t>());
  }
  return line + ": " + texts;
}

std::string responseCodeTypeName(int type) {
  // Both ends are checked. 4 gives "mode error", while 7 or -1 fall through to "type 7" or "type
  // -1".
  if (type >= 0 && type < static_cast<int>(std::size(kTypeNames))) return kTypeNames[type];
  return "type " + std::to_string(type);
}

Json replyJson(ViewContext& context, const std::string& command,
               const dd::device::CommandReply& reply) {
  Json out{{"command", command},
           {"number", reply.layout.command},
           {"transaction", reply.layout.transaction},
           {"communicationError", reply.status.communicationError}};
  // With a communication error, the response code byte holds error bits rather than a response
  // code, and no status is decoded. Both keys are set to null to keep the object's shape, and
  // printReply stops before reading them.
  if (reply.status.communicationError) {
    out["communicationErrors"] = dd::hart::communicationErrorText(reply.status.responseCode);
    out["responseCode"] = nullptr;
    out["deviceStatus"] = nullptr;
    return out;
  }
  Json code{{"value", reply.status.responseCode}};
  // The command's own list gives the type and text. Without an entry, only 0 is named, as success,
  // and any other value is reported as not listed.
  if (reply.responseCode) {
    code["type"] = reply.responseCode->type;
    code["typeName"] = responseCodeTypeName(reply.responseCode->type);
    code["text"] = selectLanguage(reply.responseCode->description, context.language);
  } else {
    code["type"] = nullptr;
    code["typeName"] = reply.status.responseCode == 0 ? "success" : "not listed by the command";
    code["text"] = nullptr;
  }
  out["responseCode"] = code;
  out["deviceStatus"] = decodeStatus(context, "device_status", reply.status.deviceStatus);
  return out;
}

void printReply(const Json& reply, std::ostream& out, const std::string& indent) {
  out << indent << reply["command"].get<std::string>() << " (command "
      << reply["number"].get<int>();
  // Transaction 0 is left out of the heading.
  if (reply["transaction"].get<int>() != 0)
    out << ", transaction " << reply["transaction"].get<int>();
  // replyJson writes no "index"; a caller that adds one sees it printed as JSON text, so a string
  // index appears in quotes.
  if (reply.contains("index")) out << ", index " << reply["index"].dump();
  out << "): ";
  // Mirrors replyJson: after a communication error, responseCode and deviceStatus are null, so the
  // line ends with the error text.
  if (reply["communicationError"].get<bool>()) {
    out << "communication error (" << reply["communicationErrors"].get<std::string>() << ")\n";
    return;
  }
  const auto& code = reply["responseCode"];
  out << "response code " << code["value"].get<int>();
  // The text is null when the command lists no such code, leaving only the value and type name,
  // e.g. "response code 5 (not listed by the command)".
  if (!code["text"].is_null()) out << ' ' << code["text"].get<std::string>();
  out << " (" << code["typeName"].get<std::string>() << ")\n";
  out << indent << "  device status " << statusLine(reply["deviceStatus"]) << '\n';
}

namespace {

// A code with the name a code table of the description gives it, in the view's language.
Json namedCode(ViewContext& context, int code, std::string_view table) {
  // An empty name from the code table means the code is not in it. That becomes a null name, which
  // namedCodeText leaves out.
  const std::string name = dd::device::codeTableName(context.host, table, code);
  return Json{
      {"code", code},
      {"name", name.empty() ? Json(nullptr) : Json(selectLanguage(name, context.language))}};
}

// Gives "5 (name)" when a name was found and just "5" when it is null.
std::string namedCodeText(const Json& part) {
  std::string text = std::to_string(part["code"].get<int>());
  if (!part["name"].is_null()) text += " (" + part["name"].get<std::string>() + ")";
  return text;
}

}  // namespace

Json command0Json(ViewContext& context, const dd::device::Command0Fields& fields) {
  Json hart7 = nullptr;
  // A device that sent no HART 7 fields gets "hart7": null, which command0Rows checks before
  // adding HART 7 rows.
  if (fields.hart7) {
    const auto& h = *fields.hart7;
    hart7 = Json{
        {"responsePreambles", h.responsePreambles},
        {"maxDeviceVariables", h.maxDeviceVariables},
        {"configurationChangeCounter", h.configurationChangeCounter},
        {"extendedStatus", h.extendedStatus},
        {"manufacturer", namedCode(context, h.manufacturerCode, "company_identification_code")},
        {"privateLabelDistributor",
         namedCode(context, h.privateLabelCode, "company_identification_code")},
        {"deviceProfile", h.deviceProfile},
    };
  }
  return Json{
      {"hardwareRevision", fields.hardwareRevision},
      {"physicalSignaling",
       namedCode(context, fields.physicalSignaling, "physical_signaling_codes")},
      {"hart7", hart7},
  };
}

// Reads the keys command0Json writes; identityJson copies those same keys, so this also works on
// an identity. It always returns two rows, then seven more when "hart7" is not null.
std::vector<std::pair<std::string, std::string>> command0Rows(const Json& fields) {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"hardware revision", std::to_string(fields["hardwareRevision"].get<int>())},
      {"physical signaling", namedCodeText(fields["physicalSignaling"])},
  };
  if (const auto& h = fields["hart7"]; !h.is_null()) {
    rows.insert(rows.end(),
                {{"response preambles", std::to_string(h["responsePreambles"].get<int>())},
                 {"device variables", std::to_string(h["maxDeviceVariables"].get<int>())},
                 {"config changes", std::to_string(h["configurationChangeCounter"].get<int>())},
                 {"extended status", hexMask(h["extendedStatus"].get<std::uint32_t>())},
                 {"manufacturer code", namedCodeText(h["manufacturer"])},
                 {"private label", namedCodeText(h["privateLabelDistributor"])},
                 {"device profile", std::to_string(h["deviceProfile"].get<int>())}});
  }
  return rows;
}

Json identityJson(ViewContext& context, const dd::device::DeviceIdentity& identity,
                  const std::string& device) {
  auto& host = context.host;
  const auto described = dd::device::describedDevice(host);
  const std::string maker = dd::device::manufacturerName(host, identity.manufacturer);
  const auto type = host.buildVariable("device_type");
  // If the device_type variable has no type, or its type has no enumeration entry for the code,
  // typeEntry stays null and the type's name is null.
  const auto typeEntry = type->type() ? type->type()->enumeration(identity.deviceType) : nullptr;
  const Json fields = command0Json(
      context, {identity.hardwareRevision, identity.physicalSignaling, identity.hart7});
  // A description without a device revision matches any revision; the manufacturer and device type
  // must be equal in every case.
  const bool matches =
      identity.manufacturer == described.manufacturer &&
      identity.deviceType == described.deviceType &&
      (!described.deviceRevision || identity.deviceRevision == *described.deviceRevision);
  return Json{
      {"device", device},
      {"pollingAddress", identity.pollingAddress},
      {"manufacturer",
       {{"code", identity.manufacturer},
        {"name", maker.empty() ? Json(nullptr) : Json(selectLanguage(maker, context.language))}}},
      {"deviceType",
       {{"code", identity.deviceType},
        {"name", typeEntry && typeEntry->description()
                     ? Json(selectLanguage(*typeEntry->description(), context.language))
                     : Json(nullptr)}}},
      {"deviceRevision", identity.deviceRevision},
      {"universalRevision", identity.universalRevision},
      {"softwareRevision", identity.softwareRevision},
      {"hardwareRevision", identity.hardwareRevision},
      {"physicalSignaling", fields["physicalSignaling"]},
      {"deviceId", identity.deviceId},
      {"uniqueAddress", identity.address.uniqueText()},
      {"requestPreambles", identity.requestPreambles},
      {"flags", identity.flags},
      {"hart7", fields["hart7"]},
      {"matchesDescription", matches},
      {"described",
       {{"manufacturer", described.manufacturer},
        {"deviceType", described.deviceType},
        {"deviceRevision",
         described.deviceRevision ? Json(*described.deviceRevision) : Json(nullptr)}}},
  };
}

void printIdentity(const Json& identity, std::ostream& out) {
  const auto named = [](const Json& part) {
    std::string text = std::to_string(part["code"].get<int>());
    if (!part["name"].is_null()) text += " (" + part["name"].get<std::string>() + ")";
    return text;
  };
  out << "device at " << identity["device"].get<std::string>() << ", polling address "
      << identity["pollingAddress"].get<int>() << '\n';
  // The device id is printed in decimal and as six hex digits, e.g. 1193046 gives "1193046
  // (0x123456)".
  std::vector<std::pair<std::string, std::string>> rows = {
      {"manufacturer", named(identity["manufacturer"])},
      {"device type", named(identity["deviceType"])},
      {"device revision", std::to_string(identity["deviceRevision"].get<int>())},
      {"universal revision", std::to_string(identity["universalRevision"].get<int>())},
      {"software revision", std::to_string(identity["softwareRevision"].get<int>())},
      {"device id", fmt::format("{} (0x{:06x})", identity["deviceId"].get<std::uint32_t>(),
                                identity["deviceId"].get<std::uint32_t>())},
      {"unique address", identity["uniqueAddress"].get<std::string>()},
      {"request preambles", std::to_string(identity["requestPreambles"].get<int>())},
      {"flags", hexMask(identity["flags"].get<std::uint32_t>())},
  };
  // Byte 7 read whole, and the fields HART 7 appends when the device sent them.
  const auto extras = command0Rows(identity);
  // The first five rows end with software revision. The two rows command0Rows always returns,
  // hardware revision and physical signaling, go right after it and before device id; the HART 7
  // rows, when present, go at the end.
  rows.insert(rows.begin() + 5, extras.begin(), extras.begin() + 2);
  rows.insert(rows.end(), extras.begin() + 2, extras.end());
  printFields(out, rows, "  ");
  if (identity["matchesDescription"].get<bool>()) {
    out << "  the device this description describes\n";
  } else {
    out << "  not the device this description describes: only its universal commands are used\n";
  }
}

}  // namespace ddinspect
