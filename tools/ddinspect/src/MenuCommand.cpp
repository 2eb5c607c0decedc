// ddinspect menu [NAME]: the menus as a host shows them. Without NAME, the tree that each
// standard menu entry of the host opens; with NAME, the tree of that one menu.

#include <iostream>
#include <stdexcept>

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "HostCodes.hpp"
#include "ItemKinds.hpp"
#include "MenuTree.hpp"
#include "hostmodel/ItemKind.hpp"

namespace ddinspect {
namespace {

// The host's standard menu entries are numbered 1 to 12.

bool isMenu(dd::host::ReferenceHost& host, const std::string& name) {
  // True only for a name registered under the menu kind; a variable or method with the same name
  // does not count.
  return host.registry().find(name, dd::ItemKind::kMenu) != nullptr;
}

// The error names the item's actual kind when the name is registered as something else, e.g.
// "\"x\" is a variable, not a menu", and says the name is unknown otherwise.
void requireMenu(dd::host::ReferenceHost& host, const std::string& name) {
  if (isMenu(host, name)) return;
  if (const auto kind = registeredKind(host, name)) {
    throw UsageError("\"" + name + "\" is a " + itemKindWord(*kind) + ", not a menu");
  }
  throw UsageError("the component has no menu named \"" + name + "\"");
}

// {"menuId", "menu"} with the tree the entry opens; "menu" is null for an entry without a
// menu, and "registered" false for a name the component does not register as a menu.
Json describeStandardEntry(ViewContext& context, std::int32_t menuId) {
  // Fails the whole command, not just the entry, when the host has no KernelInformation. Each
  // entry ends in one of three states: "menu" is null, "registered" is false, or a "tree" is
  // present.
  const auto& information = context.host.kernelInformation();
  if (!information) throw std::runtime_error("the component's KernelInformation is not available");
  const std::string name = information->StdMenuEntry(menuId);
  Json entry{{"menuId", menuId}, {"menu", name.empty() ? Json(nullptr) : Json(name)}};
  if (name.empty()) return entry;
  if (!isMenu(context.host, name)) {
    entry["registered"] = false;
    return entry;
  }
  entry["tree"] = describeMenuTree(context, name);
  return entry;
}

// Reads the same three states describeStandardEntry writes; only the presence of "registered" is
// checked, not its value.
void printStandardEntry(ViewContext& context, const Json& entry, std::ostream& out,
                        bool withNames) {
  out << "Standard menu entry " << entry["menuId"].get<int>() << ": ";
  if (entry["menu"].is_null()) {
    out << "none\n";
    return;
  }
  const std::string name = entry["menu"].get<std::string>();
  if (entry.contains("registered")) {
    out << '"' << name << "\" names a menu this component does not register\n";
    return;
  }
  out << name << '\n';
  printMenuTree(context, entry["tree"], out, withNames);
}

}  // namespace

void addMenuCommand(CLI::App& app, Session& session) {
  // Option storage lives in shared_ptrs that the callback captures, because the parser writes into
  // it after addMenuCommand has returned.
  auto options = std::make_shared<BuildOptions>();
  auto name = std::make_shared<std::string>();
  auto withNames = std::make_shared<bool>(false);
  auto* command = app.add_subcommand(
      "menu",
      "The menus as a host shows them. Without NAME: the tree each standard menu entry (1 to "
      "12) opens. With NAME: the tree of that menu. Labels in the chosen language, qualifiers "
      "marked [D] (display-value) and [R] (read-only), the current value after each "
      "display-value entry");
  auto* nameOption = command->add_option("NAME", *name, "Menu name (exact, case-sensitive)");
  command->add_flag("--names", *withNames,
                    "Show each item's name after its label, as show, read and write take it");
  addBuildOptions(*command, *options);
  command->callback([&session, options, name, nameOption, withNames] {
    const Language language = chosenLanguage(*options);
    auto& host = preparedHost(session, *options);
    // The context points at the session's not-read table, so entries the device could not be asked
    // for show a reason instead of a value.
    ViewContext context{host, language, &session.notRead()};
    host.log().clear();

    bool failed = false;
    Json document = session.withDeviceValues([&] {
      // The lambda clears the log and `failed` at its start, so each run begins clean and only the
      // last run's diagnostics and failure state are kept.
      host.log().clear();
      failed = false;
      Json built;
      // Whether NAME was given is decided by the option count, not by the string, so an explicitly
      // given empty name still takes this branch and fails in requireMenu.
      if (nameOption->count() > 0) {
        requireMenu(host, *name);
        built = describeMenuTree(context, *name);
        failed = treeHasErrors(built);
      } else {
        Json entries = Json::array();
        for (std::int32_t id = kFirstStandardMenuEntry; id <= kLastStandardMenuEntry; ++id) {
          entries.push_back(describeStandardEntry(context, id));
          // Only entries that opened a registered menu carry a tree; entries with no menu or an
          // unregistered one never set `failed`.
          if (entries.back().contains("tree"))
            failed = failed || treeHasErrors(entries.back()["tree"]);
        }
        built = Json{{"standardMenuEntries", entries}};
      }
      return built;
    });
    // The diagnostics are attached after the build and are stored in the document in both layouts,
    // so JSON and text output both carry them.
    document["diagnostics"] = host.log().lines();

    if (session.options.json) {
      printJson(document);
    } else if (nameOption->count() > 0) {
      printMenuTree(context, document, std::cout, *withNames);
      printDiagnostics(document["diagnostics"], std::cout);
    } else {
      bool first = true;
      for (const auto& entry : document["standardMenuEntries"]) {
        if (!first) std::cout << '\n';
        first = false;
        printStandardEntry(context, entry, std::cout, *withNames);
      }
      printDiagnostics(document["diagnostics"], std::cout);
    }
    // Thrown only after everything has been printed, so the tree and its diagnostics are shown
    // while the command still ends as a failure.
    if (failed) throw std::runtime_error("some items of the menu tree failed to build (see above)");
  });
}

}  // namespace ddinspect
