// ddinspect show NAME and ddinspect dump: items as the host holds them after a build, under
// current values the user sets first.

#include <iostream>
#include <string>
#include <vector>

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "HostChangeOptions.hpp"
#include "ItemKinds.hpp"
#include "ItemViews.hpp"

namespace ddinspect {
namespace {

// The options of show and dump: values, language, and changes to the host's arrays and
// collections before the build.
struct ShowOptions {
  // The build options feed preparedHost and chosenLanguage. The change options are read into a
  // list of host changes once per command run.
  BuildOptions build;
  HostChangeOptions changes;
};

// show and dump each own a ShowOptions, so both get the same build and change options and the same
// help footer for host changes.
void addShowOptions(CLI::App& command, ShowOptions& options) {
  addBuildOptions(command, options.build);
  addHostChangeOptions(command, options.changes);
  command.footer(kHostChangeHelp);
}

// The host with the user's values and prepared lookups, then changed as the user asks.
dd::host::ReferenceHost& changedHost(Session& session, const ShowOptions& options,
                                     const std::vector<dd::host::HostChange>& changes) {
  // The changes are applied only after the host is prepared with the user's values and lookups, so
  // they alter the host the build then reads.
  auto& host = preparedHost(session, options.build);
  applyHostChanges(host, changes);
  return host;
}

// Each change becomes its dd::host::describe text, in the given order. Callers attach the array
// only when there is at least one change.
Json changesJson(const std::vector<dd::host::HostChange>& changes) {
  Json described = Json::array();
  for (const auto& change : changes) described.push_back(dd::host::describe(change));
  return described;
}

// A blank line follows the changes only when there were any, so output without changes begins
// directly with the item.
void printChanges(const std::vector<dd::host::HostChange>& changes) {
  for (const auto& change : changes)
    std::cout << "host change: " << dd::host::describe(change) << '\n';
  if (!changes.empty()) std::cout << '\n';
}

// The log is cleared first so the description holds only lines from this build. withDeviceValues
// may run this several times, and each run starts from an empty log.
Json describe(ViewContext& context, const std::string& name, std::int32_t kind) {
  context.host.log().clear();
  Json description = itemView(kind).describe(context, name);
  // A view that builds more than its item keeps the item's own lines.
  if (!description.contains("diagnostics")) description["diagnostics"] = context.host.log().lines();
  return description;
}

// Expects a description made by describe, since it reads the "diagnostics" field set there.
void print(ViewContext& context, const Json& description, std::int32_t kind) {
  itemView(kind).print(context, description, std::cout);
  printDiagnostics(description["diagnostics"], std::cout);
}

}  // namespace

// The options and NAME live in shared_ptrs captured by the callbacks, because CLI11 fills them
// while parsing and the callbacks run later. session is captured by reference and must outlive the
// app.
void addShowCommands(CLI::App& app, Session& session) {
  auto showOptions = std::make_shared<ShowOptions>();
  auto name = std::make_shared<std::string>();
  auto* show = app.add_subcommand(
      "show",
      "One item as the host holds it after the component built it, with the lines it "
      "wrote to the diagnostic log");
  show->add_option("NAME", *name, "Item name (exact, case-sensitive)")->required();
  addShowOptions(*show, *showOptions);
  show->callback([&session, showOptions, name] {
    const Language language = chosenLanguage(showOptions->build);
    const auto changes = readHostChanges(showOptions->changes);
    auto& host = changedHost(session, *showOptions, changes);
    // An unknown name gives an empty kind and becomes a usage error before anything is built.
    const auto kind = registeredKind(host, *name);
    if (!kind) throw UsageError("the component has no item named \"" + *name + "\"");
    if (changesItem(changes, *name)) {
      std::cerr << "ddinspect: note: showing " << *name
                << " builds it again, which undoes the change to it\n";
    }
    ViewContext context{host, language, &session.notRead()};
    // With a device, describe can run several times, each time after the device has supplied
    // values the previous build missed.
    Json description = session.withDeviceValues([&] { return describe(context, *name, *kind); });
    if (session.options.json) {
      if (!changes.empty()) description["hostChanges"] = changesJson(changes);
      printJson(description);
    } else {
      printChanges(changes);
      print(context, description, *kind);
    }
  });

  auto dumpOptions = std::make_shared<ShowOptions>();
  auto* dump = app.add_subcommand(
      "dump",
      "Every item as the host holds it after the component built it, in registration "
      "order");
  addShowOptions(*dump, *dumpOptions);
  dump->callback([&session, dumpOptions] {
    const Language language = chosenLanguage(dumpOptions->build);
    const auto changes = readHostChanges(dumpOptions->changes);
    auto& host = changedHost(session, *dumpOptions, changes);
    // In text mode the changes are printed once before all items. In JSON they go into the
    // document's hostChanges key at the end.
    if (!session.options.json) printChanges(changes);
    ViewContext context{host, language, &session.notRead()};
    Json items = Json::array();
    for (const auto& entry : host.registry().entries()) {
      const auto id = entry->itemId();
      // Registry entries without an item id are skipped.
      if (!id) continue;
      Json description =
          session.withDeviceValues([&] { return describe(context, id->name(), id->kind()); });
      if (session.options.json) {
        items.push_back(std::move(description));
      } else {
        print(context, description, id->kind());
        std::cout << '\n';
      }
    }
    if (session.options.json) {
      Json document{{"items", items}};
      if (!changes.empty()) document["hostChanges"] = changesJson(changes);
      printJson(document);
    }
  });
}

}  // namespace ddinspect
