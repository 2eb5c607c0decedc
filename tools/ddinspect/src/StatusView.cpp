// A status byte's value decoded as a host decodes it: see StatusView.hpp.

#include "StatusView.hpp"

#include <cstdint>
#include <optional>
#include <ostream>

#include "HostCodes.hpp"
#include "Session.hpp"
#include "hostmodel/TypeCode.hpp"

namespace ddinspect {
namespace {

// Writes "KIND: flags". A null kindName reads "output kind not set". For example, manual true with
// bad absent gives "KIND: manual".
std::string recordText(const Json& record) {
  std::string text = record["kindName"].is_null() ? std::string("output kind not set")
                                                  : record["kindName"].get<std::string>();
  // A flag the host was never given counts as off.
  const bool manual = record["manual"].is_boolean() && record["manual"].get<bool>();
  const bool bad = record["bad"].is_boolean() && record["bad"].get<bool>();
  if (manual && bad) return text + ": manual, bad";
  if (manual) return text + ": manual";
  if (bad) return text + ": bad";
  return text + ": neither manual nor bad";
}

}  // namespace

// The variable built in the host, with its set bits looked up among its bit entries.
Json decodeStatus(ViewContext& context, const std::string& name, std::uint8_t value) {
  auto& host = context.host;
  if (!host.variable(name))
    throw UsageError("the component has no variable named \"" + name + "\"");
  // The name is checked first, so an unknown variable gives a usage error instead of a build.
  const auto variable = host.buildVariable(name);
  const auto& type = variable->type();
  // A variable without a type gives nullopt, which never equals kBitEnumerated, so it is reported
  // as "not set".
  const std::optional<std::int32_t> code = type ? type->code() : std::nullopt;
  if (code != dd::TypeCode::kBitEnumerated) {
    throw UsageError(name + " is no status byte: its type is " +
                     (code ? "code " + std::to_string(*code) : std::string("not set")) +
                     ", not BIT_ENUMERATED (5)");
  }
  Json bits = Json::array();
  Json withoutText = Json::array();
  // The mask visits the eight bits from 0x01 up to 0x80, so bits are listed in ascending order.
  // Being 32-bit, the mask ends the loop at 0x100 instead of wrapping. For example, value 0x41
  // yields masks 0x01 and 0x40.
  for (std::uint32_t mask = 0x01; mask <= 0x80; mask <<= 1) {
    if ((value & mask) == 0) continue;
    const auto entry = type->bitEnumeration(static_cast<std::int32_t>(mask));
    // A set bit goes to bitsWithoutText, by its mask, when it has no entry or its entry's
    // description is absent or empty.
    if (!entry || entry->description().value_or("").empty()) {
      withoutText.push_back(mask);
      continue;
    }
    const std::string& description = *entry->description();
    // Both the text in the chosen language and the full multilingual description are kept.
    bits.push_back(Json{{"mask", mask},
                        {"text", selectLanguage(description, context.language)},
                        {"description", description},
                        {"statusClass", statusClassJson(entry->statusClass())}});
  }
  return Json{{"variable", name},
              {"label", optionalJson(variable->label())},
              {"value", value},
              {"bits", bits},
              {"bitsWithoutText", withoutText}};
}

// Reads the keys written by decodeStatus.
void printStatus(ViewContext& context, const Json& d, std::ostream& out) {
  const auto value = d["value"].get<std::uint32_t>();
  out << d["variable"].get<std::string>() << " = " << hexMask(value) << " (" << value << ")  "
      << textIn(context, d["label"], "") << '\n';
  // For value 0 both bit lists are empty, so this line is all that follows the header.
  if (value == 0) out << "  no bit set\n";
  for (const auto& bit : d["bits"]) {
    out << "  " << hexMask(bit["mask"].get<std::uint32_t>()) << "  "
        << bit["text"].get<std::string>() << '\n';
    const auto& statusClass = bit["statusClass"];
    if (statusClass.is_null()) {
      out << "        status class: none\n";
      continue;
    }
    std::string flags;
    // Flag names are joined with ", ". An empty flag list prints "no flags", which is distinct
    // from a null class ("none").
    for (const auto& flag : statusClass["flags"]) {
      flags += (flags.empty() ? "" : ", ") + flag["name"].get<std::string>();
    }
    out << "        status class: " << (flags.empty() ? "no flags" : flags) << '\n';
    for (const auto& record : statusClass["outputStatus"]) {
      out << "        output status: " << recordText(record) << '\n';
    }
  }
  const auto& withoutText = d["bitsWithoutText"];
  if (!withoutText.empty()) {
    out << "  set bits without text:";
    for (const auto& mask : withoutText) out << ' ' << hexMask(mask.get<std::uint32_t>());
    out << '\n';
  }
}

}  // namespace ddinspect
