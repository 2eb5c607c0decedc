// ddinspect status VARIABLE VALUE: a status byte's value decoded as a host decodes it, from
// the bit entries the component built: the text of every set bit, its status class flags
// and output status records, and the set bits that have no text.

#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.hpp"
#include "ItemViews.hpp"
#include "BuildOptions.hpp"
#include "HostCodes.hpp"
#include "Language.hpp"

namespace ddinspect {
namespace {

constexpr std::int32_t kBitEnumerated = 5;

struct StatusOptions {
  std::string variable;
  std::string value;
  std::string language = "en";
};

/// A byte in decimal ("65") or hex ("0x41"); anything else is a usage error.
std::uint8_t parseByte(std::string_view text) {
  const auto fail = [&text]() -> UsageError {
    return UsageError("VALUE \"" + std::string(text) +
                      "\" is no byte: write 0 to 255 in decimal, or 0x00 to 0xFF in hex");
  };
  int base = 10;
  std::string_view digits = text;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) throw fail();
  unsigned value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (error != std::errc() || end != digits.data() + digits.size() || value > 0xFF) throw fail();
  return static_cast<std::uint8_t>(value);
}

// The variable built in the host, with its set bits looked up among its bit entries.
Json decode(ViewContext& context, const std::string& name, std::uint8_t value) {
  auto& host = context.host;
  if (!host.variable(name))
    throw UsageError("the component has no variable named \"" + name + "\"");
  const auto variable = host.buildVariable(name);
  const auto& type = variable->type();
  const std::optional<std::int32_t> code = type ? type->code() : std::nullopt;
  if (code != kBitEnumerated) {
    throw UsageError(name + " is no status byte: its type is " +
                     (code ? "code " + std::to_string(*code) : std::string("not set")) +
                     ", not BIT_ENUMERATED (5)");
  }
  Json bits = Json::array();
  Json withoutText = Json::array();
  for (std::uint32_t mask = 0x01; mask <= 0x80; mask <<= 1) {
    if ((value & mask) == 0) continue;
    const auto entry = type->bitEnumeration(static_cast<std::int32_t>(mask));
    if (!entry || entry->description().value_or("").empty()) {
      withoutText.push_back(mask);
      continue;
    }
    const std::string& description = *entry->description();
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

void print(ViewContext& context, const Json& d, std::ostream& out) {
  const auto value = d["value"].get<std::uint32_t>();
  out << d["variable"].get<std::string>() << " = " << hexMask(value) << " (" << value << ")  "
      << textIn(context, d["label"], "") << '\n';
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

}  // namespace

void addStatusCommand(CLI::App& app, Session& session) {
  auto options = std::make_shared<StatusOptions>();
  auto* status =
      app.add_subcommand("status",
                         "Decode a value of a status byte (a BIT_ENUMERATED variable such as "
                         "device_status, xmtr_specific_status_0 or device_flags): the text, status "
                         "class and output status of every set bit, and the set bits without text");
  status->add_option("VARIABLE", options->variable, "The status byte's variable name (exact)")
      ->required();
  status->add_option("VALUE", options->value, "The byte: 0 to 255, or 0x00 to 0xFF")->required();
  addLanguageOption(*status, options->language);
  status->callback([&session, options] {
    // Mistakes on the command line are found before the component is loaded.
    const Language language = chosenLanguage(options->language);
    const std::uint8_t value = parseByte(options->value);
    auto& host = preparedHost(session);  // code tables, for bits that copy their texts
    ViewContext context{host, language};
    const Json decoded = decode(context, options->variable, value);
    if (session.options.json) {
      printJson(decoded);
    } else {
      print(context, decoded, std::cout);
    }
  });
}

}  // namespace ddinspect
