// The view of a menu: its label and its entries in order, each with the item it points at
// and its qualifiers, as the host holds them after a build.

#include <iostream>

#include "ItemViews.hpp"
#include "MenuTree.hpp"

namespace ddinspect {
namespace {

void printMenu(ViewContext& context, const Json& d, std::ostream& out) {
  out << "menu " << d["name"].get<std::string>() << "  label: " << textIn(context, d["label"])
      << "  (" << d["entries"].size() << " entries)\n";
  std::size_t position = 0;
  bool marked = false;
  for (const auto& e : d["entries"]) {
    out << "  " << ++position << ". " << itemIdText(e["item"]);
    if (e["item"].is_object() && e["item"].contains("kind")) {
      out << " (" << e["item"]["kind"].get<std::string>() << ')';
    }
    const std::string marks = qualifierMarks(e["qualifiers"]);
    if (!marks.empty()) out << ' ' << marks;
    marked = marked || !marks.empty();
    out << '\n';
  }
  if (marked) out << "  [D] display-value, [R] read-only\n";
}

}  // namespace

extern const ItemView kMenuView;
constexpr ItemView kMenuView{&describeMenu, &printMenu};

}  // namespace ddinspect
