// ddinspect: shows a person (or, with --json, a program) what the device-description
// component tells a host.

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "Commands.hpp"
#include "HelpFooter.hpp"
#include "ProgramVersion.hpp"
#include "ServeCommand.hpp"
#include "Session.hpp"
#include "hostmodel/Error.hpp"

namespace {

// The first word on the command line that is neither an option nor the value of
// --component, when it names no command: CLI11 would only say a command is missing.
std::string unknownCommandWord(int argc, char** argv, const CLI::App& app) {
  // Word 0 is the program name, so the scan starts at 1; only the first word that is not an option
  // is judged.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Both options take their value as a separate word, which is skipped too; otherwise a URL such
    // as serial:PATH would be reported as the unknown command.
    if (word == "--component" || word == "--device") {
      ++i;
      continue;
    }
    // Every other word starting with a dash is passed over, including --component=PATH, which
    // carries its value in the same word.
    if (word.starts_with('-')) continue;
    // A filter that accepts everything makes get_subcommands return every registered command. A
    // match by check_name means the command is known, and the empty result leaves the message to
    // CLI11.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
      if (command->check_name(word)) return {};
    }
    // E.g. ddinspect --device serial:PATH shwo skips the option and its value and returns shwo.
    return word;
  }
  return {};
}

// --version answers before the command line is read (no command is needed), with the
// component --component names.
bool answeredVersion(int argc, char** argv) {
  std::string component;
  bool asked = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Both --component PATH and --component=PATH are read, and the last one given wins; here the
    // path is not checked for existence as the parsed option is.
    if (word == "--component" && i + 1 < argc) component = argv[++i];
    if (word.starts_with("--component=")) component = word.substr(word.find('=') + 1);
    // --version counts wherever it stands, even after a command word.
    asked = asked || word == "--version";
  }
  if (asked) dd::program::printVersion(std::cout, "ddinspect", component);
  return asked;
}

}  // namespace

int main(int argc, char** argv) {
  // Runs before CLI11 parses, because require_subcommand(1) would otherwise reject a bare
  // ddinspect --version.
  if (answeredVersion(argc, argv)) return 0;
  // parse fills the session through the bound options, and every command gets it by reference, so
  // it has to live until parse returns.
  ddinspect::Session session;
  CLI::App app{
      "ddinspect - inspect the device-description component of the Pelora S PH transmitter.\n"
      "It loads the component like any host: the file given with --component, else the\n"
      "registered one, else the one built beside this program.",
      "ddinspect"};
  // Help then shows the current value of each bound variable as its default.
  app.option_defaults()->always_capture_default();
  // A path that does not exist makes parse throw a ParseError, which ends in exit status 2.
  app.add_option("--component", session.options.component,
                 "Component file to load instead of the registered or built one")
      ->check(CLI::ExistingFile);
  app.add_flag("--json", session.options.json, "Print JSON for programs instead of text");
  app.add_option("--device", session.options.device,
                 "Talk to a transmitter: hart-ip://HOST[:PORT], hart-ip+udp://HOST[:PORT], "
                 "hart-ips[+udp]://HOST[:PORT]?identity=ID&key-file=PATH or serial:PATH, with "
                 "?address=N&timeout=MS&retries=N&master=secondary. identify, "
                 "scan, read, write and watch need it; show, menu, dump and run read current "
                 "values from it and run sends its commands to it")
      ->type_name("URL");
  app.add_flag("--universal-only", session.options.universalOnly,
               "Go on with a device of another maker or type, using the universal commands only");
  app.add_flag("--trace-wire", session.options.traceWire,
               "Print every telegram sent to and received from the device on stderr, in hex, "
               "one a line, as decode --stdin reads them back");
  // Registered so that parse accepts the flag and help lists it; its value is never read.
  bool version = false;  // answered before the command line is read
  app.add_flag("--version", version,
               "Print the version of ddinspect, of its component and of the device its "
               "description describes");
  app.footer(ddinspect::kHelpFooter);
  // Exactly one command is required, and fallthrough lets these top-level options also follow the
  // command word, as in ddinspect show --json.
  app.require_subcommand(1);
  app.fallthrough();

  ddinspect::addInfoCommand(app, session);
  ddinspect::addItemsCommand(app, session);
  ddinspect::addTraceCommand(app, session);
  ddinspect::addShowCommands(app, session);
  ddinspect::addMenuCommand(app, session);
  ddinspect::addRunCommand(app, session);
  ddinspect::addStatusCommand(app, session);
  ddinspect::addRegisterCommands(app, session);
  ddinspect::addDeviceCommands(app, session);
  ddinspect::addDecodeCommand(app, session);
  ddinspect::addConfigurationCommands(app, session);
  ddinspect::addFindCommand(app, session);
  ddinspect::addAuditLogCommand(app, session);
  ddinspect::web::addServeCommand(app, session);

  try {
    // parse also runs the chosen command's callback, so the command's own exceptions arrive at the
    // handlers below.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help requests print the help and return the status app.exit chooses.
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // A word that names no command gets its own message, and any other parse error keeps CLI11's
    // text; both exit with 2.
    if (const std::string word = unknownCommandWord(argc, argv, app); !word.empty()) {
      std::cerr << "ddinspect: error: unknown command \"" << word
                << "\"\n(run ddinspect --help for usage)\n";
      return 2;
    }
    std::cerr << "ddinspect: error: " << e.what() << "\n(run ddinspect --help for usage)\n";
    return 2;
  } catch (const ddinspect::ExitStatus& status) {
    // ExitStatus carries only the code a command chose, and nothing is printed.
    return status.code;
  } catch (const ddinspect::CommandFailure& e) {
    // CommandFailure chooses its own code. The handlers after it exit with 2 for usage errors and
    // refused requests, and with 1 for device errors and other failures.
    std::cerr << "ddinspect: error: " << e.what() << '\n';
    return e.exitCode();
  } catch (const ddinspect::UsageError& e) {
    std::cerr << "ddinspect: error: " << e.what() << '\n';
    return 2;
  } catch (const dd::device::DeviceError& e) {
    std::cerr << "ddinspect: error: " << e.what() << '\n';
    return 1;
  } catch (const dd::device::RequestRefused& e) {
    std::cerr << "ddinspect: error: " << e.what() << '\n';
    return 2;
  } catch (const dd::Error& e) {
    // dd::Error is shown with its source and its number in hex; std::dec switches the stream back
    // to decimal afterwards.
    std::cerr << "ddinspect: error: " << e.description() << " (" << e.source() << ", error 0x"
              << std::hex << static_cast<std::uint32_t>(e.number()) << std::dec << ")\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "ddinspect: error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
