// ddinspect show NAME and ddinspect dump: items as the host holds them after a build, under
// current values the user sets first.

#include <iostream>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "HostChangeOptions.hpp"
#include "ItemKinds.hpp"
#include "ItemViews.hpp"
#include "Settings.hpp"

namespace ddinspect {
namespace {

struct BuildOptions {
  std::vector<std::string> settings;  // VARIABLE=VALUE
  std::string language = "en";
  HostChangeOptions changes;
};

void addBuildOptions(CLI::App& command, BuildOptions& options) {
  addSetOption(command, options.settings);
  command.add_option("--lang", options.language, "Language a person reads: en, fr, de or kt");
  addHostChangeOptions(command, options.changes);
  command.footer(kHostChangeHelp);
}

Language chosenLanguage(const BuildOptions& options) {
  auto language = parseLanguage(options.language);
  if (!language) throw UsageError("unknown language \"" + options.language + "\"; use en, fr, de or kt");
  return *language;
}

// The host with the user's values, and the arrays, collections and code tables that other
// items look up, changed as the user asks.
dd::host::ReferenceHost& preparedHost(Session& session, const BuildOptions& options,
                                      const std::vector<dd::host::HostChange>& changes) {
  auto& host = session.initializedHost();
  applySettings(host, options.settings);
  host.prepareLookups();
  applyHostChanges(host, changes);
  return host;
}

Json changesJson(const std::vector<dd::host::HostChange>& changes) {
  Json described = Json::array();
  for (const auto& change : changes) described.push_back(dd::host::describe(change));
  return described;
}

void printChanges(const std::vector<dd::host::HostChange>& changes) {
  for (const auto& change : changes) std::cout << "host change: " << dd::host::describe(change) << '\n';
  if (!changes.empty()) std::cout << '\n';
}

Json describe(ViewContext& context, const std::string& name, std::int32_t kind) {
  context.host.log().clear();
  Json description = itemView(kind).describe(context, name);
  // A view that builds more than its item keeps the item's own lines.
  if (!description.contains("diagnostics")) description["diagnostics"] = context.host.log().lines();
  return description;
}

void print(ViewContext& context, const Json& description, std::int32_t kind) {
  itemView(kind).print(context, description, std::cout);
  const auto& lines = description["diagnostics"];
  if (!lines.empty()) {
    std::cout << "diagnostic log:\n";
    for (const auto& line : lines) std::cout << "  " << line.get<std::string>() << '\n';
  }
}

}  // namespace

void addShowCommands(CLI::App& app, Session& session) {
  auto showOptions = std::make_shared<BuildOptions>();
  auto name = std::make_shared<std::string>();
  auto* show = app.add_subcommand(
      "show", "One item as the host holds it after the component built it, with the lines it "
              "wrote to the diagnostic log");
  show->add_option("NAME", *name, "Item name (exact, case-sensitive)")->required();
  addBuildOptions(*show, *showOptions);
  show->callback([&session, showOptions, name] {
    const Language language = chosenLanguage(*showOptions);
    const auto changes = readHostChanges(showOptions->changes);
    auto& host = preparedHost(session, *showOptions, changes);
    const auto kind = registeredKind(host, *name);
    if (!kind) throw UsageError("the component has no item named \"" + *name + "\"");
    if (changesItem(changes, *name)) {
      std::cerr << "ddinspect: note: showing " << *name
                << " builds it again, which undoes the change to it\n";
    }
    ViewContext context{host, language};
    Json description = describe(context, *name, *kind);
    if (session.options.json) {
      if (!changes.empty()) description["hostChanges"] = changesJson(changes);
      printJson(description);
    } else {
      printChanges(changes);
      print(context, description, *kind);
    }
  });

  auto dumpOptions = std::make_shared<BuildOptions>();
  auto* dump = app.add_subcommand(
      "dump", "Every item as the host holds it after the component built it, in registration "
              "order");
  addBuildOptions(*dump, *dumpOptions);
  dump->callback([&session, dumpOptions] {
    const Language language = chosenLanguage(*dumpOptions);
    const auto changes = readHostChanges(dumpOptions->changes);
    auto& host = preparedHost(session, *dumpOptions, changes);
    if (!session.options.json) printChanges(changes);
    ViewContext context{host, language};
    Json items = Json::array();
    for (const auto& entry : host.registry().entries()) {
      const auto id = entry->itemId();
      if (!id) continue;
      Json description = describe(context, id->name(), id->kind());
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
