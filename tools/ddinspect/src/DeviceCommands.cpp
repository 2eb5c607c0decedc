// ddinspect identify, scan, read, write and watch: the host talking to a transmitter
// through the description, at the device --device names.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "DeviceViews.hpp"
#include "ValueDisplay.hpp"
#include "ValueInput.hpp"
#include "ValueText.hpp"
#include "device/DeviceUrl.hpp"
#include "device/WireValues.hpp"

namespace ddinspect {
namespace {

// Set only by the SIGINT handler that watch installs, and polled by its reading and waiting loops;
// volatile sig_atomic_t is the type a signal handler may write for the main flow to see.
volatile std::sig_atomic_t interrupted = 0;

// The variables asked for, with the unit variables that their values are shown in.
std::vector<std::string> withUnits(ValueDisplay& display, const std::vector<std::string>& names) {
  // Keeps the asked names in their order and appends each unit variable once, after them, unless
  // it is already among them. For example, names {a, b}, both shown in unit u, give {a, b, u}.
  // Duplicates the caller passed stay as they are.
  std::vector<std::string> all = names;
  for (const auto& name : names) {
    if (const auto unit = display.unitVariable(name);
        unit && std::find(all.begin(), all.end(), *unit) == all.end()) {
      all.push_back(*unit);
    }
  }
  return all;
}

// The reply details for the command line or JSON, plus whether every asked variable came back with
// a value.
struct Reading {
  Json document;
  // Stays true unless some asked variable was carried only by a refused or failed transaction.
  bool allRead = true;
};

// Reads `names` (and their units) and describes each value and each reply.
Reading readValues(Session& session, ViewContext& context, const std::vector<std::string>& names) {
  // A mistake on the command line is found before the device is reached for.
  for (const auto& name : names) {
    if (!context.host.variable(name)) throw UsageError("there is no variable \"" + name + "\"");
  }
  auto& device = session.device();
  ValueDisplay display(context);
  // Filled by a single call: the device plans the fewest read commands covering all names and
  // units. A request it refuses to build is reported as a usage mistake, since nothing reached the
  // wire.
  std::vector<dd::device::ReadStep> steps;
  try {
    steps = device.read(withUnits(display, names));
  } catch (const dd::device::RequestRefused& e) {
    throw UsageError(e.what());
  }
  Reading reading;
  Json replies = Json::array();
  // Collects every variable carried by a transaction whose reply was status alone or flagged a
  // communication error. These variables are marked unread instead of showing a host value.
  std::set<std::string> unread;
  for (const auto& step : steps) {
    Json reply = replyJson(context, step.read.command, step.reply);
    reply["carries"] = step.read.carries;
    if (step.read.index) reply["index"] = plainValueJson(*step.read.index);
    replies.push_back(std::move(reply));
    if (step.reply.statusOnly || step.reply.status.communicationError) {
      unread.insert(step.read.carries.begin(), step.read.carries.end());
    }
  }
  Json values = Json::array();
  // Only the asked names get entries. Unit variables read alongside serve the display but are not
  // listed themselves.
  for (const auto& name : names) {
    // Always found, because every name was checked against the host before the device was used.
    const auto variable = context.host.variable(name);
    Json entry{{"name", name}, {"label", optionalJson(variable->label())}};
    if (unread.contains(name)) {
      entry["read"] = false;
      reading.allRead = false;
    } else {
      entry["read"] = true;
      // The shown value comes from the host's values after the reads, not from the reply bytes
      // directly.
      const dd::Value value = context.host.values().get(name);
      // Merges the display's fields ("text", and "meaning" and "unit" or null) into the entry
      // beside name, label and read.
      entry.update(display.show(name, value).json(value));
    }
    values.push_back(std::move(entry));
  }
  reading.document = Json{{"values", values}, {"transactions", replies}};
  return reading;
}

// Prints one row a variable: its text, then any meaning in parentheses, then any unit, then the
// label in the chosen language three blanks after. A count of transactions follows, singular only
// for exactly one, and each reply is indented under it.
void printValues(ViewContext& context, const Json& reading, std::ostream& out) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& entry : reading["values"]) {
    std::string text;
    if (!entry["read"].get<bool>()) {
      text = "(not read: the device refused the command)";
    } else {
      text = entry["text"].get<std::string>();
      if (!entry["meaning"].is_null()) text += " (" + entry["meaning"].get<std::string>() + ")";
      if (!entry["unit"].is_null()) text += " " + entry["unit"].get<std::string>();
    }
    const std::string label = textIn(context, entry["label"], "");
    rows.emplace_back(entry["name"].get<std::string>(),
                      text + (label.empty() ? "" : "   " + label));
  }
  printFields(out, rows);
  out << "read in " << reading["transactions"].size() << " transaction"
      << (reading["transactions"].size() == 1 ? "" : "s") << ":\n";
  for (const auto& reply : reading["transactions"]) printReply(reply, out, "  ");
}

void addIdentify(CLI::App& app, Session& session) {
  // Held by a shared pointer so the option's storage outlives this function and stays valid when
  // CLI11 later runs the callback that captures it.
  auto language = std::make_shared<std::string>("en");
  auto* command = app.add_subcommand(
      "identify",
      "Ask the device --device names who it is (command 0) and check it against the "
      "description: manufacturer, device type and device revision");
  addLanguageOption(*command, *language);
  command->callback([&session, language] {
    requireDevice(session, "identify");
    ViewContext context{preparedHost(session), chosenLanguage(*language)};
    auto& device = session.device();
    // Serves as the identify check: the identity is read from the device, and the named --device
    // text is recorded beside it.
    const Json identity = identityJson(context, *device.identity(), session.options.device);
    if (session.options.json) {
      printJson(identity);
    } else {
      printIdentity(identity, std::cout);
    }
  });
}

void addScan(CLI::App& app, Session& session) {
  struct ScanOptions {
    int first = 0;
    int last = 63;
    int timeout = 300;
  };
  auto options = std::make_shared<ScanOptions>();
  auto* command = app.add_subcommand(
      "scan",
      "Ask every polling address of the line --device names for command 0, and list who "
      "answers. Progress goes to stderr");
  command->add_option("--first", options->first, "First polling address")->check(CLI::Range(0, 63));
  command->add_option("--last", options->last, "Last polling address")->check(CLI::Range(0, 63));
  command->add_option("--timeout", options->timeout, "How long to wait at each address, in ms")
      ->check(CLI::Range(10, 60000));
  command->callback([&session, options] {
    requireDevice(session, "scan");
    // The range checks have already held each bound to 0 through 63. Only their order is left to
    // test here.
    if (options->first > options->last) throw UsageError("--first is above --last");
    auto url = dd::device::parseDeviceUrl(session.options.device);
    if (!url) throw UsageError("--device " + url.error().message);
    // Silence is the usual answer: each address is asked once, briefly.
    url->link.replyTimeout = std::chrono::milliseconds(options->timeout);
    url->link.retries = 0;
    // Scan opens its own link with these settings instead of going through the session's device,
    // which would be bound to one address.
    auto link = dd::device::openLink(*url, session.wireTap(*url));
    if (!link)
      throw dd::device::DeviceError(link.error().code, url->text + ": " + link.error().message);
    auto& host = preparedHost(session);
    dd::device::CommandLayouts layouts(host);
    // Progress is drawn only when stderr is a terminal. It rewrites one line with a carriage
    // return, and the escape sequence below clears that line afterwards.
    const bool showProgress = ::isatty(STDERR_FILENO) != 0;
    const auto found =
        dd::device::scanAddresses(layouts, **link, options->first, options->last, [&](int address) {
          if (showProgress) {
            std::cerr << fmt::format("\rscanning polling address {} of {}-{} ...", address,
                                     options->first, options->last)
                      << std::flush;
          }
        });
    if (showProgress) std::cerr << "\r\033[K";
    // The summary always goes to stderr, so in JSON mode stdout carries only the devices document.
    std::cerr << "scanned polling addresses " << options->first << " to " << options->last << ": "
              << found.size() << " device" << (found.size() == 1 ? "" : "s") << '\n';
    // Always English here: scan takes no language option.
    ViewContext context{host, Language::English};
    Json devices = Json::array();
    for (const auto& identity : found) {
      devices.push_back(identityJson(context, identity, session.options.device));
    }
    if (session.options.json) {
      printJson(Json{{"devices", devices}});
      return;
    }
    for (const auto& device : devices) {
      std::cout << fmt::format(
          "polling address {:2}  manufacturer {} device type {} revision {}  device id {}  {}\n",
          device["pollingAddress"].get<int>(), device["manufacturer"]["code"].get<int>(),
          device["deviceType"]["code"].get<int>(), device["deviceRevision"].get<int>(),
          device["deviceId"].get<std::uint32_t>(),
          device["matchesDescription"].get<bool>() ? "(this description's device)" : "");
    }
  });
}

void addRead(CLI::App& app, Session& session) {
  auto names = std::make_shared<std::vector<std::string>>();
  auto language = std::make_shared<std::string>("en");
  auto* command = app.add_subcommand(
      "read",
      "Read variables from the device in the fewest transactions the description allows, "
      "and show each with its unit and text, and each reply's response code and device "
      "status");
  command->add_option("NAME", *names, "Variable names (exact)")->required();
  addLanguageOption(*command, *language);
  command->callback([&session, names, language] {
    requireDevice(session, "read");
    ViewContext context{preparedHost(session), chosenLanguage(*language)};
    const Reading reading = readValues(session, context, *names);
    if (session.options.json) {
      printJson(reading.document);
    } else {
      printValues(context, reading.document, std::cout);
    }
    // Thrown after the output is printed, so the values that were read are still shown, and the
    // command exits with an error.
    if (!reading.allRead) throw std::runtime_error("the device refused to answer some values");
  });
}

void addWrite(CLI::App& app, Session& session) {
  auto assignment = std::make_shared<std::string>();
  auto language = std::make_shared<std::string>("en");
  auto* command = app.add_subcommand(
      "write",
      "Write one variable to the device: the value is checked against the variable's "
      "type, ranges and entries first, the command that carries it is filled from current "
      "values, and the device's response code is shown by its type. An error answer "
      "exits with 1");
  command
      ->add_option("NAME=VALUE", *assignment,
                   "Variable and value: a number, an entry's text (prime_unit=mV) or a text "
                   "(tag=PH-0815, date=2026-12-13)")
      ->required();
  addLanguageOption(*command, *language);
  command->callback([&session, assignment, language] {
    requireDevice(session, "write");
    // Splits at the first '='. A name must not be empty, while the value may contain '=':
    // "tag=A=B" writes "A=B" to tag.
    const auto equals = assignment->find('=');
    if (equals == std::string::npos || equals == 0) throw UsageError("write NAME=VALUE");
    const std::string name = assignment->substr(0, equals);
    auto& host = preparedHost(session);
    ViewContext context{host, chosenLanguage(*language)};
    const dd::Value value = valueFor(host, name, std::string_view(*assignment).substr(equals + 1));
    auto& device = session.device();
    dd::device::WriteOutcome outcome;
    try {
      outcome = device.write(name, value);
    } catch (const dd::device::RequestRefused& e) {
      throw UsageError(std::string(e.what()) + " (nothing was sent)");
    }
    ValueDisplay display(context);
    Json readsFirst = Json::array();
    for (const auto& step : outcome.readsFirst) {
      readsFirst.push_back(replyJson(context, step.read.command, step.reply));
    }
    const Json reply = replyJson(context, outcome.command, outcome.reply);
    // Takes the decoded response code's type when the reply carried one. Otherwise a zero status
    // response code counts as 0, and any other becomes 6. isError then judges that type.
    const int type = outcome.reply.responseCode ? outcome.reply.responseCode->type
                                                : (outcome.reply.status.responseCode == 0 ? 0 : 6);
    const bool stored = !outcome.reply.status.communicationError && !dd::device::isError(type);
    Json document{{"variable", name},
                  {"asked", display.show(name, value).json(value)},
                  {"readsFirst", readsFirst},
                  {"reply", reply},
                  {"stored", stored}};
    // Present only when the device echoed the variable back. That echo is then shown, and it is
    // compared with what was asked.
    if (outcome.answered) {
      document["answered"] = display.show(name, *outcome.answered).json(*outcome.answered);
    }
    if (session.options.json) {
      printJson(document);
    } else {
      for (const auto& first : readsFirst) {
        std::cout << "read first: ";
        printReply(first, std::cout);
      }
      printReply(reply, std::cout);
      if (!stored) {
        std::cout << "nothing stored\n";
      } else if (outcome.answered) {
        const auto answered = display.show(name, *outcome.answered);
        std::cout << name << " = " << answered.line();
        // A differing echo is reported as the device rounding or clamping to the nearest value it
        // keeps, but it still counts as stored.
        if (!dd::device::sameValue(*outcome.answered, value)) {
          std::cout << " (the device set " << valueText(value) << " to the nearest it keeps)";
        }
        std::cout << '\n';
      }
    }
    // Thrown after the reply is printed, as with read, so a refused write ends with a non-zero
    // exit.
    if (!stored) throw std::runtime_error("the device refused the write");
  });
}

void addWatch(CLI::App& app, Session& session) {
  struct WatchOptions {
    std::vector<std::string> names;
    double interval = 1.0;
    // 0 means no limit. Otherwise the loop stops after this many readings, failed ones included.
    int count = 0;
    std::string language = "en";
  };
  auto options = std::make_shared<WatchOptions>();
  auto* command = app.add_subcommand(
      "watch",
      "Read variables again and again, one line per reading with a UTC timestamp, until "
      "interrupted (Ctrl-C). A device that cannot be reached at the start ends it (exit 1); "
      "a link lost later is shown and tried again");
  command->add_option("NAME", options->names, "Variable names (exact)")->required();
  command->add_option("--interval", options->interval, "Seconds between readings")
      ->check(CLI::Range(0.05, 3600.0));
  command->add_option("--count", options->count, "Stop after this many readings (0: never)")
      ->check(CLI::NonNegativeNumber);
  addLanguageOption(*command, options->language);
  command->callback([&session, options] {
    requireDevice(session, "watch");
    auto& host = preparedHost(session);
    ViewContext context{host, chosenLanguage(options->language)};
    for (const auto& name : options->names) {
      if (!host.variable(name)) throw UsageError("there is no variable \"" + name + "\"");
    }
    // A device that cannot be reached or is not the described one ends the watch here, as it
    // ends read; only a link lost after that is shown and tried again.
    session.device();
    // Cleared on every run so an earlier Ctrl-C does not end this watch at once. The previous
    // handler is kept for restore.
    interrupted = 0;
    auto previous = std::signal(SIGINT, [](int) { interrupted = 1; });
    // Called on normal exit and before rethrowing any error other than a lost link, so SIGINT
    // handling never outlives the watch.
    const auto restore = [&] { std::signal(SIGINT, previous); };
    for (int reading = 0; !interrupted && (options->count == 0 || reading < options->count);
         ++reading) {
      // Taken before the read, so each line carries the time the reading began, also when the link
      // was lost.
      const std::string when = utcTimestamp();
      try {
        const Reading values = readValues(session, context, options->names);
        if (session.options.json) {
          Json line = values.document;
          line["time"] = when;
          std::cout << line.dump() << std::endl;
        } else {
          std::cout << when;
          for (const auto& entry : values.document["values"]) {
            std::cout << "  " << entry["name"].get<std::string>() << '=';
            if (!entry["read"].get<bool>()) {
              std::cout << "(refused)";
              continue;
            }
            std::cout << entry["text"].get<std::string>();
            if (!entry["meaning"].is_null())
              std::cout << " (" << entry["meaning"].get<std::string>() << ")";
            if (!entry["unit"].is_null()) std::cout << ' ' << entry["unit"].get<std::string>();
          }
          std::cout << std::endl;
        }
      } catch (const dd::device::DeviceError& e) {
        if (session.options.json) {
          std::cout << Json{{"time", when}, {"linkLost", e.what()}}.dump() << std::endl;
        } else {
          std::cout << when << "  link lost: " << e.what() << "; trying again" << std::endl;
        }
      } catch (...) {
        restore();
        throw;
      }
      // Waits in 20 ms slices so Ctrl-C ends the watch within about 20 ms. No wait follows the
      // last counted reading: with --count 3, after reading 2 the test 3 < 3 fails.
      const auto until =
          std::chrono::steady_clock::now() + std::chrono::duration<double>(options->interval);
      while (!interrupted && std::chrono::steady_clock::now() < until &&
             (options->count == 0 || reading + 1 < options->count)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    restore();
  });
}

}  // namespace

// Registers the five device subcommands on the application. Each keeps a reference to the session
// for its callback.
void addDeviceCommands(CLI::App& app, Session& session) {
  addIdentify(app, session);
  addScan(app, session);
  addRead(app, session);
  addWrite(app, session);
  addWatch(app, session);
}

}  // namespace ddinspect
