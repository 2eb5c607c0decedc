/*
 * Builds, compares and loads configurations. currentConfiguration reads the configuration
 * variables from the device when there is one, and otherwise takes the host's own values,
 * recording which read command carried each. differences pairs two configurations by name, and
 * differencesJson and printDifferences show the result. loadConfiguration checks that the file
 * fits the device, reads the device's current values, plans and sends only what differs, reads
 * back what was sent, and records per variable whether the device now holds the file's value.
 * printLoadReport renders that report document as text.
 */
#include "ConfigurationJob.hpp"

#include <algorithm>
#include <ostream>
#include <set>

#include "DeviceViews.hpp"
#include "TextTable.hpp"
#include "ValueDisplay.hpp"
#include "device/Configuration.hpp"
#include "device/ConfigurationLoad.hpp"
#include "device/WireValues.hpp"

namespace ddinspect {
namespace {

using dd::device::StepResult;

// Two absent values count as equal, and an absent value never equals a present one. Two present
// values are compared with sameValue.
bool sameSaved(const std::optional<dd::Value>& a, const std::optional<dd::Value>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return dd::device::sameValue(*a, *b);
}

// A variable missing from the configuration and one saved without a value both give nullopt.
std::optional<dd::Value> valueIn(const Configuration& configuration, const std::string& name) {
  const auto* saved = configuration.find(name);
  return saved ? saved->value : std::nullopt;
}

// JSON null stands for no value, and shownLine prints it as "(no value)".
Json shownJson(ValueDisplay& display, const std::string& name,
               const std::optional<dd::Value>& value) {
  if (!value) return nullptr;
  return display.show(name, *value).json(*value);
}

// The variable is built here, so its label is available even when nothing has shown it yet. A
// missing variable or one without a label gives an empty string.
std::string labelOf(ViewContext& context, const std::string& name) {
  const auto variable = context.host.buildVariable(name);
  return variable && variable->label() ? selectLanguage(*variable->label(), context.language)
                                       : std::string();
}

// "7.02 pH", "59 (pH)", "(no value)".
std::string shownLine(const Json& shown) {
  // Expects the object made from a ValueDisplay result, with text, meaning and unit members;
  // meaning and unit may be null.
  if (shown.is_null()) return "(no value)";
  std::string line = shown["text"].get<std::string>();
  if (!shown["meaning"].is_null()) line += " (" + shown["meaning"].get<std::string>() + ")";
  if (!shown["unit"].is_null()) line += " " + shown["unit"].get<std::string>();
  return line;
}

std::string identityLine(const Json& device) {
  std::string line = "manufacturer " + std::to_string(device["manufacturer"].get<int>()) +
                     ", device type " + std::to_string(device["deviceType"].get<int>()) +
                     ", device revision " + std::to_string(device["deviceRevision"].get<int>());
  // The device id is left out when null, as for a configuration prepared offline. The tag is never
  // part of this line.
  if (!device["deviceId"].is_null())
    line += ", device id " + std::to_string(device["deviceId"].get<std::uint32_t>());
  return line;
}

// Whether the file may go into this device: another maker or type never, another revision
// when the user says so; another device id is a replacement, and is said.
std::vector<std::string> checkFits(const Configuration& file,
                                   const dd::device::DeviceIdentity& device,
                                   const dd::device::DescribedDevice& described,
                                   const LoadOptions& options) {
  const auto& saved = file.device;
  // A different manufacturer or device type throws LoadRefused before loadConfiguration reads or
  // sends anything, so the device is untouched.
  if (saved.manufacturer != device.manufacturer || saved.deviceType != device.deviceType) {
    throw LoadRefused(LoadRefused::Reason::kAnotherDevice,
                      "the file is for manufacturer " + std::to_string(saved.manufacturer) +
                          ", device type " + std::to_string(saved.deviceType) +
                          "; the device is manufacturer " + std::to_string(device.manufacturer) +
                          ", device type " + std::to_string(device.deviceType) +
                          " (nothing was sent)");
  }
  std::vector<std::string> notes;
  // A different revision throws unless otherRevision is set; with it, the mismatch becomes a note
  // in the report.
  if (saved.deviceRevision != device.deviceRevision) {
    const std::string both = "the file is of device revision " +
                             std::to_string(saved.deviceRevision) + ", the device of revision " +
                             std::to_string(device.deviceRevision);
    if (!options.otherRevision) {
      throw LoadRefused(
          LoadRefused::Reason::kAnotherRevision,
          both + " (nothing was sent; give --other-revision to load it all the same)");
    }
    notes.push_back(both + ": loading it as asked");
  }
  // A file without a device id was prepared offline. It is noted and then loaded like any other
  // file.
  if (!saved.deviceId) {
    notes.push_back("the file was prepared without a device");
  } else if (*saved.deviceId != device.deviceId) {
    notes.push_back("the file was saved from device id " + std::to_string(*saved.deviceId) +
                    "; loading it into device id " + std::to_string(device.deviceId) +
                    " (a replacement device)");
  }
  // Descriptions are compared only when both names are known, and a mismatch is a note, never a
  // refusal.
  if (!file.component.empty() && !described.component.empty() &&
      file.component != described.component) {
    notes.push_back("the file was written with the description " + file.component + ", this is " +
                    described.component);
  }
  return notes;
}

std::string outcomeName(StepResult::Outcome outcome) {
  switch (outcome) {
    case StepResult::Outcome::kWritten:
      return "written";
    case StepResult::Outcome::kRefused:
      return "refused";
    case StepResult::Outcome::kNoAnswer:
      return "no answer";
    case StepResult::Outcome::kNotSent:
      return "not sent";
  }
  // Reached only by an outcome value outside the listed enumerators, which is then reported as not
  // sent.
  return "not sent";
}

// Each plan step is one write transaction. For each setting it shows the value the device held
// before ("from", taken from current) and the file's value ("to").
Json planJson(ViewContext& context, ValueDisplay& display, const dd::device::LoadPlan& plan,
              const Configuration& current) {
  Json steps = Json::array();
  for (const auto& step : plan.steps) {
    Json sets = Json::array();
    for (const auto& setting : step.settings) {
      sets.push_back({{"name", setting.name},
                      {"label", labelOf(context, setting.name)},
                      {"from", shownJson(display, setting.name, valueIn(current, setting.name))},
                      {"to", shownJson(display, setting.name, setting.value)}});
    }
    Json entry{{"command", step.write.command->name},
               {"number", step.write.command->number},
               {"transaction", step.write.transaction},
               {"sets", sets}};
    // Only a write addressed by an index carries that index into the document.
    if (step.write.index) entry["index"] = plainValueJson(*step.write.index);
    steps.push_back(std::move(entry));
  }
  return steps;
}

}  // namespace

Configuration currentConfiguration(Session& session) {
  auto& host = session.host();
  Configuration configuration;
  const auto described = dd::device::describedDevice(host);
  configuration.component = described.component;
  configuration.descriptionRevision = described.descriptionRevision;
  configuration.readAt = utcTimestamp();
  dd::device::CommandLayouts layouts(host);
  const auto names = dd::device::configurationVariables(layouts);
  // Maps each variable to the first read step that carried it; try_emplace keeps that first step
  // when later steps carry the same name.
  std::map<std::string, std::pair<std::string, int>, std::less<>> readBy;
  if (session.hasDevice()) {
    auto& device = session.device();
    // device.read fetches the names in steps, and the loop below then takes each value from the
    // host's value store.
    for (const auto& step : device.read(names)) {
      for (const auto& name : step.read.carries) {
        readBy.try_emplace(name, step.read.command, step.read.number);
      }
    }
    // With a device, the identity comes from the device itself. The tag is filled in later from
    // the saved "tag" variable.
    const auto& identity = *device.identity();
    configuration.device = {identity.manufacturer, identity.deviceType, identity.deviceRevision,
                            identity.deviceId, std::nullopt};
    configuration.source = session.options.device;
  } else {
    // Offline, the description's identity is used, and a missing revision becomes 0. The empty
    // device id is what checkFits later reads as a file prepared without a device.
    configuration.device = {described.manufacturer, described.deviceType,
                            described.deviceRevision.value_or(0), std::nullopt, std::nullopt};
    configuration.source = kPreparedOffline;
  }
  const auto& store = host.values();
  for (const auto& name : names) {
    // Every configuration variable is listed in the order configurationVariables gives them, and
    // those the store lacks keep no value.
    SavedVariable saved{name, std::nullopt, {}, 0, {}};
    if (store.contains(name)) saved.value = store.get(name);
    if (const auto by = readBy.find(name); by != readBy.end()) {
      saved.command = by->second.first;
      saved.commandNumber = by->second.second;
    }
    configuration.variables.push_back(std::move(saved));
  }
  // The tag is set only when the saved "tag" variable holds a string.
  if (const auto tag = valueIn(configuration, "tag"); tag && tag->isString()) {
    configuration.device.tag = *tag->text();
  }
  return configuration;
}

// Reports left's variables first in left's order, then variables only the right has. A right-only
// variable without a value is no difference, following sameSaved's rule that two absent values are
// equal. For example, left {a=1, b=none} and right {a=2, c=5} give a (1 against 2) and c (none
// against 5). b is absent on both sides and is equal.
std::vector<Difference> differences(const Configuration& left, const Configuration& right) {
  std::vector<Difference> found;
  for (const auto& saved : left.variables) {
    const auto* other = right.find(saved.name);
    const auto otherValue = other ? other->value : std::nullopt;
    if (!sameSaved(saved.value, otherValue)) {
      found.push_back(
          {saved.name, saved.value, otherValue, saved.unit, other ? other->unit : std::string()});
    }
  }
  for (const auto& saved : right.variables) {
    if (!left.find(saved.name) && saved.value) {
      found.push_back({saved.name, std::nullopt, saved.value, {}, saved.unit});
    }
  }
  return found;
}

Json differencesJson(ViewContext& context, const std::vector<Difference>& found,
                     const std::string& left, const std::string& right) {
  ValueDisplay display(context);
  Json list = Json::array();
  // Without the unit variable's value the host shows no unit; the file's own text stands in.
  const auto shownWithUnit = [&](const std::string& name, const std::optional<dd::Value>& value,
                                 const std::string& unit) {
    Json shown = shownJson(display, name, value);
    // The file's unit text is used only when a value is present and the host supplies no unit for
    // it.
    if (shown.is_object() && shown["unit"].is_null() && !unit.empty()) shown["unit"] = unit;
    return shown;
  };
  for (const auto& difference : found) {
    list.push_back(
        {{"name", difference.name},
         {"label", labelOf(context, difference.name)},
         {"left", shownWithUnit(difference.name, difference.left, difference.leftUnit)},
         {"right", shownWithUnit(difference.name, difference.right, difference.rightUnit)}});
  }
  // The left and right names become the headings of the two value columns in printDifferences.
  return Json{{"left", left}, {"right", right}, {"differences", list}};
}

void printDifferences(const Json& document, std::ostream& out) {
  const auto& list = document["differences"];
  if (list.empty()) {
    out << "no differences between " << document["left"].get<std::string>() << " and "
        << document["right"].get<std::string>() << '\n';
    return;
  }
  // The header row uses the two source names as column titles, such as a file name and "device".
  std::vector<TextRow> rows{{"variable", "label", document["left"].get<std::string>(),
                             document["right"].get<std::string>()}};
  for (const auto& difference : list) {
    rows.push_back({difference["name"].get<std::string>(), difference["label"].get<std::string>(),
                    shownLine(difference["left"]), shownLine(difference["right"])});
  }
  printTable(out, rows, "");
  // Prints "1 variable differs" or, for example, "3 variables differ".
  out << list.size() << " variable" << (list.size() == 1 ? " differs" : "s differ") << '\n';
}

LoadReport loadConfiguration(Session& session, ViewContext& context, const Configuration& file,
                             const LoadOptions& options) {
  auto& device = session.device();
  auto& host = context.host;
  // checkFits runs before any transaction, so a LoadRefused from it leaves the device untouched.
  const auto notes =
      checkFits(file, *device.identity(), dd::device::describedDevice(host), options);
  // The read of the current values is counted on its own, so the report can split transactions
  // into read, write and read back.
  const std::size_t start = device.transactions();
  const Configuration before = currentConfiguration(session);
  const std::size_t read = device.transactions() - start;

  std::vector<dd::device::Setting> settings;
  for (const auto& saved : file.variables) {
    // Only variables that have a value in the file, and whose value differs from the device's
    // current one, become settings. Equal ones are reported later as "equal", and nothing is sent
    // for them.
    if (saved.value && !sameSaved(saved.value, valueIn(before, saved.name))) {
      settings.push_back({saved.name, *saved.value});
    }
  }
  // The checks build each variable under the device's values: what a build wants that the
  // host does not hold yet is read first.
  const auto plan =
      session.withDeviceValues([&] { return dd::device::planLoad(device, settings); });
  ValueDisplay display(context);
  LoadReport report;
  auto& document = report.document;
  document = Json{{"device", savedIdentityJson(before.device)},
                  {"source", file.source},
                  {"notes", notes},
                  {"plan", planJson(context, display, plan, before)},
                  {"refused", Json::array()},
                  {"dryRun", options.dryRun}};
  // Each refusal keeps the planner's code and reason, and printLoadReport shows the reason text.
  for (const auto& refused : plan.refused) {
    document["refused"].push_back({{"name", refused.name},
                                   {"label", labelOf(context, refused.name)},
                                   {"code", refused.code},
                                   {"reason", refused.reason}});
  }
  Json transactions{{"read", read}, {"write", 0}, {"readBack", 0}};
  // A refused plan or a dry run returns with only the read count. complete is left unset here; the
  // command looks at refusedBeforeSending, and skips complete for a dry run.
  if (!plan.accepted() || options.dryRun) {
    report.refusedBeforeSending = !plan.accepted();
    document["transactions"] = transactions;
    return report;
  }

  const std::size_t writing = device.transactions();
  // The write count is the counter's change across carryOut, which may include transactions beyond
  // the planned writes.
  const auto results = dd::device::carryOut(device, plan);
  transactions["write"] = device.transactions() - writing;
  // What each variable went through: the step that carried it and how that step ended.
  std::map<std::string, std::size_t, std::less<>> stepOf;
  // Maps each variable to the index of the step that set it. The same index is used into results
  // below, so results are read as following plan.steps in order.
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    for (const auto& setting : plan.steps[i].settings) stepOf[setting.name] = i;
  }
  // Any unanswered step or step error means the link may be down. Nothing is then read back, and
  // every written variable leaves the load incomplete.
  bool linkHeld = true;
  for (const auto& result : results) {
    if (result.outcome == StepResult::Outcome::kNoAnswer || !result.error.empty()) linkHeld = false;
  }
  // What was sent is read back, with what follows it; the rest stands as first read.
  std::optional<Configuration> after;
  std::string readBackError;
  if (linkHeld) {
    const std::size_t reading = device.transactions();
    try {
      // Only the names readBackVariables picks from the plan and results are read again. after
      // starts as a copy of before, with just those values replaced from the store.
      const auto names = dd::device::readBackVariables(plan, results);
      if (!names.empty()) device.read(names);
      after = before;
      const auto& store = host.values();
      for (auto& saved : after->variables) {
        if (std::find(names.begin(), names.end(), saved.name) != names.end()) {
          saved.value = store.get(saved.name);
        }
      }
    } catch (const dd::device::DeviceError& e) {
      readBackError = e.what();
    }
    transactions["readBack"] = device.transactions() - reading;
  }
  document["transactions"] = transactions;
  if (!readBackError.empty()) document["readBackError"] = readBackError;

  // complete starts true. It is cleared by any outcome other than equal, written or no value in
  // the file, and by a write that was not read back. For example, a write whose read back differs
  // becomes "kept another value" and clears it.
  report.complete = true;
  Json variables = Json::array();
  for (const auto& saved : file.variables) {
    Json entry{{"name", saved.name},
               {"label", labelOf(context, saved.name)},
               {"file", shownJson(display, saved.name, saved.value)}};
    // held is the read-back value when there is one, otherwise the value read before the load.
    const auto held = after ? valueIn(*after, saved.name) : valueIn(before, saved.name);
    std::string outcome;
    Json reply = nullptr;
    const auto step = stepOf.find(saved.name);
    if (!saved.value) {
      outcome = "no value in the file";
    } else if (step == stepOf.end()) {
      outcome = "equal";
    } else {
      const auto& result = results[step->second];
      outcome = outcomeName(result.outcome);
      if (result.reply) {
        reply = replyJson(context, plan.steps[step->second].write.command->name, *result.reply);
      }
      if (!result.error.empty()) entry["error"] = result.error;
      // Only a value actually read back can turn "written" into "kept another value".
      if (result.outcome == StepResult::Outcome::kWritten && after &&
          !sameSaved(saved.value, held)) {
        outcome = "kept another value";
      }
    }
    if (outcome != "equal" && outcome != "written" && outcome != "no value in the file") {
      report.complete = false;
    }
    if (outcome == "written" && !after) report.complete = false;
    entry["outcome"] = outcome;
    // The device column is null without a read back, and printLoadReport shows it as "(not read
    // back)".
    entry["device"] = after ? shownJson(display, saved.name, held) : Json(nullptr);
    entry["reply"] = reply;
    variables.push_back(std::move(entry));
  }
  document["variables"] = variables;
  document["complete"] = report.complete;
  return report;
}

void printLoadReport(const Json& report, std::ostream& out) {
  out << "device: " << identityLine(report["device"]) << '\n';
  for (const auto& note : report["notes"]) out << "note: " << note.get<std::string>() << '\n';
  // When anything was refused, only the refused table is printed; the plan and the outcomes are
  // never shown.
  if (!report["refused"].empty()) {
    out << "refused before anything was sent:\n";
    std::vector<TextRow> rows;
    for (const auto& refused : report["refused"]) {
      rows.push_back({refused["name"].get<std::string>(), refused["label"].get<std::string>(),
                      refused["reason"].get<std::string>()});
    }
    printTable(out, rows, "  ");
    return;
  }
  const auto& plan = report["plan"];
  // An empty plan means every file value already matched the device.
  if (plan.empty()) {
    out << "the device holds every value of the file: nothing to write\n";
  } else {
    // Prints, for example, "plan, 2 transactions:" or, for a dry run, "would write, 1
    // transaction:".
    out << (report["dryRun"].get<bool>() ? "would write" : "plan") << ", " << plan.size()
        << " transaction" << (plan.size() == 1 ? "" : "s") << ":\n";
    for (const auto& step : plan) {
      out << "  " << step["command"].get<std::string>() << " (command " << step["number"].get<int>()
          << ")";
      if (step.contains("index")) out << " index " << step["index"].dump();
      out << '\n';
      std::vector<TextRow> rows;
      for (const auto& set : step["sets"]) {
        rows.push_back(
            {set["name"].get<std::string>(), shownLine(set["from"]), "->", shownLine(set["to"])});
      }
      printTable(out, rows, "    ");
    }
  }
  // A dry-run report has no variables table or transaction counts, so printing stops after the
  // plan.
  if (report["dryRun"].get<bool>() || !report.contains("variables")) return;
  std::vector<TextRow> rows{{"variable", "outcome", "on the device", "file"}};
  for (const auto& variable : report["variables"]) {
    std::string outcome = variable["outcome"].get<std::string>();
    // Only refused outcomes with a reply gain detail: the response code and its text, or the
    // communication error text when the reply has no response code.
    if (!variable["reply"].is_null() && outcome == "refused") {
      const auto& reply = variable["reply"];
      const auto& code = reply["responseCode"];
      if (code.is_null()) {
        outcome += ": communication error " + reply["communicationErrors"].get<std::string>();
      } else {
        outcome += ": response code " + std::to_string(code["value"].get<int>());
        if (code.contains("text") && code["text"].is_string())
          outcome += " " + code["text"].get<std::string>();
      }
    }
    rows.push_back(
        {variable["name"].get<std::string>(), outcome,
         variable["device"].is_null() ? "(not read back)" : shownLine(variable["device"]),
         shownLine(variable["file"])});
  }
  printTable(out, rows, "");
  const auto& transactions = report["transactions"];
  out << "transactions: " << transactions["read"].get<std::size_t>() << " to read, "
      << transactions["write"].get<std::size_t>() << " to write, "
      << transactions["readBack"].get<std::size_t>() << " to read back\n";
  if (report.contains("readBackError"))
    out << "not read back: " << report["readBackError"].get<std::string>() << '\n';
  // The closing line follows complete and matches the failure the load command raises when the
  // device does not hold every value.
  out << (report["complete"].get<bool>() ? "the device holds the file's values\n"
                                         : "the device does not hold all of the file's values\n");
}

}  // namespace ddinspect
