#pragma once
// Menus as a host shows them: a menu's entries with the item each points at and its
// qualifiers, and the tree a menu opens, with the labels of the items and the current
// values of the display-value entries.

#include <iosfwd>
#include <string>

#include "ItemViews.hpp"

namespace ddinspect {

/// Builds the menu `name` and describes what the host holds:
/// {"name", "kind": "menu", "label", "entries": [{"item", "qualifiers"}]}. The qualifiers
/// are the names of the flags that are on ("display-value", "read-only", "qualifier N").
Json describeMenu(ViewContext& context, const std::string& name);

/// The tree the menu `name` opens: describeMenu, with each entry completed by
/// - "label": the label of the item it points at (a menu's own label; a variable's or a
///   method's after building it; null when it has none),
/// - "value": for display-value entries, the variable's current value (null when Empty),
/// - "menu": for a menu entry, the tree of that menu; "cycle": true instead when that menu
///   is already open above, so a loop of menus ends,
/// - "registered": false when no item of that name and kind is registered,
/// - "error": the message of a build that failed (the rest of the tree goes on).
/// An error building the menu `name` itself passes through.
Json describeMenuTree(ViewContext& context, const std::string& name);

/// Whether some entry of a tree carries an "error".
bool treeHasErrors(const Json& tree);

/// Prints a tree for a person: the menu's label, then each entry indented below it, in the
/// chosen language, qualifiers marked [D] (display-value) and [R] (read-only), the current
/// value after a display-value entry ("(no value)" for none). `withNames` adds each item's
/// name after its label: "Tag (tag) [D]: ...".
void printMenuTree(ViewContext& context, const Json& tree, std::ostream& out,
                   bool withNames = false);

/// "[D]", "[R]", "[D][R]" or "" for the qualifier names of an entry.
std::string qualifierMarks(const Json& qualifiers);

}  // namespace ddinspect
