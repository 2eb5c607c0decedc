/*
 * Builds a menu and every menu it opens into one JSON tree, then prints that tree for a person.
 * describeMenu lists a menu's entries with their item ids and qualifier names. treeOf and complete
 * call each other to add each entry's label, its current value and any submenu. OpenMenus holds
 * the path from the root, so a menu that reappears below itself is marked as a cycle instead of
 * being expanded again. A failed build is recorded on its entry and the rest of the tree
 * continues; treeHasErrors finds such entries afterwards.
 */
#include "MenuTree.hpp"

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "ItemKinds.hpp"
#include "ValueText.hpp"
#include "hostmodel/Error.hpp"
#include "hostmodel/ItemKind.hpp"

namespace ddinspect {
namespace {

constexpr std::string_view kDisplayValue = "display-value";
constexpr std::string_view kReadOnly = "read-only";

// Unknown qualifier indices still get a name, e.g. 5 gives "qualifier 5", which qualifierMarks
// then shows as "[qualifier 5]".
std::string qualifierName(std::int32_t index) {
  switch (index) {
    case dd::host::MenuItem::kDisplayValue:
      return std::string(kDisplayValue);
    case dd::host::MenuItem::kReadOnly:
      return std::string(kReadOnly);
    default:
      return "qualifier " + std::to_string(index);
  }
}

Json qualifierNames(const dd::host::MenuItem& entry) {
  Json names = Json::array();
  for (const std::int32_t index : entry.qualifiers().on()) names.push_back(qualifierName(index));
  return names;
}

// Compares against the names in the JSON, so the string must match the one qualifierName wrote.
bool hasQualifier(const Json& entry, std::string_view qualifier) {
  const auto& names = entry["qualifiers"];
  return std::any_of(names.begin(), names.end(),
                     [&](const Json& name) { return name.get<std::string>() == qualifier; });
}

// The menus open from the top of the tree down to the one being described.
class OpenMenus {
 public:
  bool contains(const std::string& name) const {
    return std::find(path_.begin(), path_.end(), name) != path_.end();
  }
  // Keeps `name` open while the returned guard lives.
  auto open(const std::string& name) {
    path_.push_back(name);
    struct Close {
      std::vector<std::string>& path;
      ~Close() { path.pop_back(); }
    };
    return Close{path_};
  }

 private:
  std::vector<std::string> path_;
};

// Declared ahead because complete expands submenus through treeOf, and treeOf completes entries
// through complete.
Json treeOf(ViewContext& context, const std::string& name, OpenMenus& open);

// Adds to an entry what a host shows for it: the item's label, the current value, the
// menu it opens.
void complete(ViewContext& context, Json& entry, OpenMenus& open) {
  const Json item = entry["item"];  // a copy: adding keys to the entry moves its members
  // Entries pointing at Nothing or at an id never set keep only their item and qualifiers;
  // printEntries shows them from itemIdText.
  if (item.is_null() || item.contains("unset")) return;
  const std::string name = item["name"].get<std::string>();
  const std::optional<std::int32_t> kind = parseItemKind(item["kind"].get<std::string>());
  entry["label"] = nullptr;
  // The kind word written by itemIdJson is read back into a number; a word that does not parse, or
  // a name not registered under that kind, marks the entry "registered": false with a null label.
  if (!kind || !context.host.registry().find(name, *kind)) {
    entry["registered"] = false;
    return;
  }
  try {
    switch (*kind) {
      case dd::ItemKind::kMenu:
        // A menu already on the path gets only its label and a "cycle" mark, e.g. A opens B and B
        // opens A: the inner A is not expanded, so the recursion ends.
        if (open.contains(name)) {
          entry["label"] = optionalJson(context.host.menu(name)->label());
          entry["cycle"] = true;
        } else {
          Json menu = treeOf(context, name, open);
          entry["label"] = menu["label"];
          entry["menu"] = std::move(menu);
        }
        break;
      case dd::ItemKind::kVariable:
        entry["label"] = optionalJson(context.host.buildVariable(name)->label());
        break;
      case dd::ItemKind::kMethod:
        entry["label"] = optionalJson(context.host.buildMethod(name)->label());
        break;
      default:
        break;
    }
  } catch (const dd::Error& e) {
    entry["error"] = e.description();
  }
  // The value is read even when the label build failed. An empty value becomes null, and the
  // not-read reason is attached only when no value exists, so a value that is present always wins.
  if (*kind == dd::ItemKind::kVariable && hasQualifier(entry, kDisplayValue)) {
    const dd::Value value = context.host.values().get(name);
    entry["value"] = value.isEmpty() ? Json(nullptr) : Json(valueText(value));
    if (const auto* why = context.notReadReason(name); why && value.isEmpty())
      entry["notRead"] = *why;
  }
}

Json treeOf(ViewContext& context, const std::string& name, OpenMenus& open) {
  // The menu is built before its name goes onto the path, and its entries are completed while it
  // is open, so an entry that leads back to it is caught as a cycle.
  Json menu = describeMenu(context, name);
  const auto keepOpen = open.open(name);
  for (auto& entry : menu["entries"]) complete(context, entry, open);
  return menu;
}

// What a person reads for an item: its label in the chosen language, else its name; with
// `withNames`, the label followed by the name.
std::string shownName(ViewContext& context, const Json& label, const std::string& name,
                      bool withNames) {
  // "" as the null fallback lets both a missing label and an empty selected segment fall back to
  // the bare name.
  const std::string text = textIn(context, label, "");
  if (text.empty()) return name;
  return withNames ? text + " (" + name + ")" : text;
}

// Each entry's line carries, in order: name or label, qualifier marks, method tag, missing-item
// note, cycle note, build error, then the not-read reason or the value. A submenu follows at depth
// + 1, indented two more spaces.
void printEntries(ViewContext& context, const Json& menu, std::ostream& out, std::size_t depth,
                  bool withNames) {
  const std::string indent(2 * depth, ' ');
  for (const auto& entry : menu["entries"]) {
    const Json& item = entry["item"];
    out << indent;
    if (item.is_null() || item.contains("unset")) {
      out << "(entry pointing at " << itemIdText(item) << ")\n";
      continue;
    }
    const std::string name = item["name"].get<std::string>();
    out << shownName(context, entry.value("label", Json(nullptr)), name, withNames);
    const std::string marks = qualifierMarks(entry["qualifiers"]);
    if (!marks.empty()) out << ' ' << marks;
    if (item["kind"] == "method") out << " (method)";
    if (entry.contains("registered")) out << " (no such " << item["kind"].get<std::string>() << ')';
    if (entry.contains("cycle")) out << " (already open above)";
    if (entry.contains("error"))
      out << " (build failed: " << entry["error"].get<std::string>() << ')';
    if (entry.contains("notRead")) {
      out << ": (not read: " << entry["notRead"].get<std::string>() << ')';
    } else if (entry.contains("value")) {
      out << ": " << (entry["value"].is_null() ? "(no value)" : entry["value"].get<std::string>());
    }
    out << '\n';
    if (entry.contains("menu")) printEntries(context, entry["menu"], out, depth + 1, withNames);
  }
}

}  // namespace

// A menu whose item list is absent still gets an empty "entries" array, so the code that walks the
// tree never finds the key missing.
Json describeMenu(ViewContext& context, const std::string& name) {
  auto menu = context.host.buildMenu(name);
  Json entries = Json::array();
  if (const auto& list = menu->items()) {
    for (const auto& entry : list->entries()) {
      entries.push_back(
          Json{{"item", itemIdJson(entry->itemId())}, {"qualifiers", qualifierNames(*entry)}});
    }
  }
  return Json{{"name", name},
              {"kind", "menu"},
              {"label", optionalJson(menu->label())},
              {"entries", entries}};
}

Json describeMenuTree(ViewContext& context, const std::string& name) {
  OpenMenus open;
  return treeOf(context, name, open);
}

// Depth-first search: true as soon as any entry at any depth carries "error"; cycle entries have
// no "menu" and are not followed.
bool treeHasErrors(const Json& tree) {
  for (const auto& entry : tree["entries"]) {
    if (entry.contains("error")) return true;
    if (entry.contains("menu") && treeHasErrors(entry["menu"])) return true;
  }
  return false;
}

// The root line is not indented, and its entries start at depth 1, i.e. two spaces.
void printMenuTree(ViewContext& context, const Json& tree, std::ostream& out, bool withNames) {
  out << shownName(context, tree["label"], tree["name"].get<std::string>(), withNames) << '\n';
  printEntries(context, tree, out, 1, withNames);
}

// Marks are joined with nothing between them, e.g. ["display-value", "read-only"] gives "[D][R]"
// and an empty list gives "".
std::string qualifierMarks(const Json& qualifiers) {
  std::string marks;
  for (const auto& name : qualifiers) {
    const auto text = name.get<std::string>();
    if (text == kDisplayValue) {
      marks += "[D]";
    } else if (text == kReadOnly) {
      marks += "[R]";
    } else {
      marks += '[' + text + ']';
    }
  }
  return marks;
}

}  // namespace ddinspect
