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

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "HostCodes.hpp"
#include "ItemViews.hpp"
#include "Language.hpp"
#include "StatusView.hpp"

namespace ddinspect {
namespace {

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
    const Json decoded = decodeStatus(context, options->variable, value);
    if (session.options.json) {
      printJson(decoded);
    } else {
      printStatus(context, decoded, std::cout);
    }
  });
}

}  // namespace ddinspect
