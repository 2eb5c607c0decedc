// ddinspect decode HEX...: a captured request or reply telegram read against the
// description, as a bus monitor shows it but with the variables' names, types, units and
// texts. No device is involved: the bytes come from the command line or, one telegram a
// line, from standard input (TelegramLines.hpp). The decoding is the host's
// (device/TelegramDecoding.hpp); its presentation is TelegramJson.hpp and TelegramText.hpp.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "TelegramInput.hpp"
#include "TelegramJson.hpp"
#include "TelegramLines.hpp"
#include "TelegramText.hpp"

namespace ddinspect {
namespace {

struct DecodeOptions {
  std::vector<std::string> hex;
  bool fromStdin = false;
  BuildOptions build;
};

// The telegram's bytes as one text: every argument, blanks between.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

void addDecodeCommand(CLI::App& app, Session& session) {
  auto options = std::make_shared<DecodeOptions>();
  auto* command = app.add_subcommand(
      "decode",
      "Decode a captured request or reply telegram against the description, without a "
      "device: frame type, address, command, byte count and check byte; a reply's response "
      "code and device status; then every data item in wire order with its variable, type, "
      "bytes and value (with its text and unit). The transaction of a command with several "
      "is chosen by the telegram's constants or index. Bytes that are no hex or no frame exit "
      "with 2");
  command
      ->add_option("HEX", options->hex,
                   "The telegram as hex, leading FF preambles allowed: \"82 91 98 12 d6 87 01 00 "
                   "c9\", 829198..., 0x82 0x91 ... or 82:91:98:...; several words are one "
                   "telegram")
      ->expected(0, -1)
      ->default_str("");
  command->add_flag("--stdin", options->fromStdin,
                    "Read telegrams from standard input instead, one a line, as --trace-wire "
                    "writes them (blank lines and lines beginning with # are skipped, a # "
                    "after the hex begins a comment); a reply of status alone takes the "
                    "transaction of the request before it");
  addBuildOptions(*command, options->build);
  command->footer(
      "Example: ddinspect decode 82 91 98 12 d6 87 01 00 c9\n"
      "A telegram that is a frame but does not fit its layout (too short, a constant that "
      "differs, a command not in the description) is shown as far as it decodes, with what is "
      "wrong under \"problems\".");
  command->callback([&session, options] {
    // Mistakes on the command line are found before the component is loaded.
    const Language language = chosenLanguage(options->build);
    if (options->fromStdin && !options->hex.empty()) {
      throw UsageError("give the telegram as HEX or --stdin, not both");
    }
    if (!options->fromStdin && options->hex.empty()) {
      throw UsageError("give the telegram as hex (decode 82 91 98 12 d6 87 01 00 c9) or --stdin");
    }
    std::optional<dd::device::TelegramFrame> telegram;
    if (!options->fromStdin) telegram = telegramFrame(joined(options->hex));
    auto& host = preparedHost(session, options->build);
    ViewContext context{host, language};
    dd::device::CommandLayouts layouts(host);
    if (!telegram) {
      decodeTelegramLines(std::cin, session.options.json, context, layouts);
      return;
    }
    const Json document =
        telegramJson(context, dd::device::decodeTelegram(layouts, std::move(*telegram)));
    if (session.options.json) {
      printJson(document);
    } else {
      printTelegram(document, std::cout);
    }
  });
}

}  // namespace ddinspect
