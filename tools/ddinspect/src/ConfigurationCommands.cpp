// ddinspect save, compare and load: a transmitter's configuration kept in a file, compared
// with the device or another file, and loaded into the same or a replacement device.

#include <iostream>

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "ConfigurationJob.hpp"
#include "device/CommandLayouts.hpp"
#include "files/AtomicFile.hpp"

namespace ddinspect {
namespace {

// Builds a fresh CommandLayouts from the session's host for every file read, so the parser checks
// the file's names and value types against the description the host holds at that moment.
// ConfigurationFileError from the parse reaches the caller unchanged.
Configuration readFile(Session& session, const std::string& path) {
  dd::device::CommandLayouts layouts(session.host());
  return readConfigurationFile(layouts, path);
}

// The options live in a shared_ptr captured by the callback: CLI11 writes into them while parsing,
// and the callback runs later, after this function has returned and its locals are gone.
void addSave(CLI::App& app, Session& session) {
  struct SaveOptions {
    std::string out;
    BuildOptions build;
  };
  auto options = std::make_shared<SaveOptions>();
  auto* command = app.add_subcommand(
      "save",
      "Save the configuration of the device --device names (every variable a write command "
      "carries and a read command returns that is not a process value) as a JSON document, "
      "read in the fewest transactions. Without --device, the reference host's values "
      "(--set) are saved, to prepare a configuration offline");
  command->add_option("--out", options->out, "Write the document to FILE (replaced whole) "
                                             "instead of stdout")
      ->type_name("FILE");
  addBuildOptions(*command, options->build);
  command->callback([&session, options] {
    auto& host = preparedHost(session, options->build);
    ViewContext context{host, chosenLanguage(options->build)};
    // The transaction counter is sampled before the read so the summary can say how many
    // transactions currentConfiguration spent. Without a device there is no counter, and 0 is only
    // a placeholder that is never reported.
    const std::size_t before = session.hasDevice() ? session.device().transactions() : 0;
    const Configuration configuration = currentConfiguration(session);
    const std::string text = configurationDocument(context, configuration).dump(2) + "\n";
    std::size_t held = 0;
    // Counts the variables that hold a value. For example, 40 saved with 3 unset gives "saved 40
    // variables (37 with a value)".
    for (const auto& variable : configuration.variables) held += variable.value ? 1 : 0;
    std::string summary = "saved " + std::to_string(configuration.variables.size()) +
                          " variables (" + std::to_string(held) + " with a value)";
    if (session.hasDevice()) {
      const std::size_t read = session.device().transactions() - before;
      summary += ", read in " + std::to_string(read) + " transaction" + (read == 1 ? "" : "s");
    } else {
      summary += " from the reference host's values";
    }
    // The document goes to stdout and the summary to stderr, so redirecting stdout captures only
    // the JSON.
    if (options->out.empty()) {
      std::cout << text << std::flush;
    } else {
      // replaceFile reports failure through its returned value, naming the failing step and the
      // error, instead of throwing. It is turned into an exception here so the command fails with
      // the path in its message, and the summary then never claims the file was written.
      if (const auto failure = dd::files::replaceFile(options->out, text)) {
        throw std::runtime_error(options->out + ": " + failure->step + ": " +
                                 failure->error.message());
      }
      summary += ", to " + options->out;
    }
    std::cerr << summary << '\n';
  });
}

void addCompare(CLI::App& app, Session& session) {
  struct CompareOptions {
    std::vector<std::string> files;
    std::string language = "en";
  };
  auto options = std::make_shared<CompareOptions>();
  auto* command = app.add_subcommand(
      "compare",
      "Compare a saved configuration with the device --device names, or two saved "
      "configurations, variable by variable with labels and units. Exits 0 when they are "
      "the same, 1 when they differ and 2 for trouble, as diff does");
  command->add_option("FILE", options->files, "One file (with --device) or two")
      ->required()
      ->expected(1, 2);
  addLanguageOption(*command, options->language);
  command->callback([&session, options] {
    const auto& files = options->files;
    // One file needs a device to compare against, and two files must not have one. Both wrong
    // combinations are rejected as usage errors before anything is read.
    if (files.size() == 1 && !session.hasDevice()) {
      throw UsageError("compare FILE compares with a device: give --device URL, or a second file");
    }
    if (files.size() == 2 && session.hasDevice()) {
      throw UsageError("compare FILE FILE2 compares two files: leave out --device");
    }
    Json document;
    // Any failure while preparing the host, reading either file or reading the device becomes
    // CommandFailure with status 2, the "trouble" status of the diff-like codes. UsageError is
    // rethrown first so it keeps its own handling.
    try {
      auto& host = preparedHost(session);
      ViewContext context{host, chosenLanguage(options->language)};
      const Configuration left = readFile(session, files[0]);
      // With one file, the device is the right side, read now through currentConfiguration, and
      // its column is titled "device".
      const Configuration right =
          files.size() == 2 ? readFile(session, files[1]) : currentConfiguration(session);
      const std::string rightName = files.size() == 2 ? files[1] : "device";
      document = differencesJson(context, differences(left, right), files[0], rightName);
    } catch (const UsageError&) {
      throw;
    } catch (const std::exception& e) {
      throw CommandFailure(2, e.what());
    }
    if (session.options.json) {
      printJson(document);
    } else {
      printDifferences(document, std::cout);
    }
    // The differences are printed before a non-empty list exits with status 1 through ExitStatus,
    // so no error message follows the table.
    if (!document["differences"].empty()) throw ExitStatus{1};
  });
}

void addLoad(CLI::App& app, Session& session) {
  struct LoadCommandOptions {
    std::string file;
    LoadOptions load;
    std::string language = "en";
  };
  auto options = std::make_shared<LoadCommandOptions>();
  auto* command = app.add_subcommand(
      "load",
      "Load a saved configuration into the device --device names: a file of another "
      "manufacturer or device type is refused, another device id (a replacement) is said; "
      "every value is checked before anything is sent, only what differs is written "
      "(units before the values in them, write protection last), and each variable is read "
      "back and reported. Exits 1 when the device does not end with every value of the file");
  command->add_option("FILE", options->file, "The saved configuration")->required();
  command->add_flag("--dry-run", options->load.dryRun, "Show the plan and send nothing");
  command->add_flag("--other-revision", options->load.otherRevision,
                    "Load a file saved from another device revision");
  addLanguageOption(*command, options->language);
  command->callback([&session, options] {
    // The device requirement is checked before the file is opened, so a missing --device is
    // reported even when the file is also bad.
    requireDevice(session, "load");
    auto& host = preparedHost(session);
    ViewContext context{host, chosenLanguage(options->language)};
    Configuration file;
    // A malformed file becomes a usage error, which sets it apart from the runtime failures thrown
    // after a load has been attempted.
    try {
      file = readFile(session, options->file);
    } catch (const ConfigurationFileError& e) {
      throw UsageError(e.what());
    }
    const LoadReport report = loadConfiguration(session, context, file, options->load);
    if (session.options.json) {
      printJson(report.document);
    } else {
      printLoadReport(report.document, std::cout);
    }
    // The report is printed first in every case, so the refused variables and their reasons are
    // shown before the command fails.
    if (report.refusedBeforeSending) {
      throw std::runtime_error("the file holds values the device does not take; nothing was sent");
    }
    // A dry run returns from loadConfiguration before complete is worked out, so complete is only
    // checked for a real load.
    if (!options->load.dryRun && !report.complete) {
      throw std::runtime_error("the device does not hold all of the file's values");
    }
  });
}

}  // namespace

// CLI11 lists subcommands in the order they are added, so this order is the order of save, compare
// and load in the help.
void addConfigurationCommands(CLI::App& app, Session& session) {
  addSave(app, session);
  addCompare(app, session);
  addLoad(app, session);
}

}  // namespace ddinspect
