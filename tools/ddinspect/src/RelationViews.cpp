// The view of a unit relation: the unit variable and the dependent variables, each with the
// type the host holds for it.

#include <iostream>
#include <vector>

#include "ItemViews.hpp"
#include "ReachedVariables.hpp"
#include "TextTable.hpp"

namespace ddinspect {
namespace {

// Every call shares the one ReachedVariables, so a variable named both as the unit and as a member
// is built only once.
Json reachedJson(ReachedVariables& reached, const std::shared_ptr<dd::host::ItemId>& id) {
  return Json{{"item", itemIdJson(id)}, {"type", reached.typeOf(id)}};
}

Json describeRelation(ViewContext& context, const std::string& name) {
  auto& host = context.host;
  const auto relation = host.buildRelation(name);
  // The relation's own lines, before its variables are built for their types.
  const auto diagnostics = host.log().lines();

  ReachedVariables reached(host);
  // When the relation has no unit, the item comes from itemIdJson of the empty value and the type
  // is null. The "unit" object then keeps the same two keys that printRelation reads.
  Json unit = relation->unit() ? reachedJson(reached, *relation->unit())
                               : Json{{"item", itemIdJson(relation->unit())}, {"type", nullptr}};
  // Null means the relation has no member list at all. This is kept apart from an empty list,
  // which becomes [], and printRelation prints the two cases differently.
  Json members = nullptr;
  if (const auto& list = relation->members()) {
    members = Json::array();
    for (const auto& id : list->entries()) members.push_back(reachedJson(reached, id));
  }
  return Json{{"name", name},
              {"kind", "relation"},
              {"unit", unit},
              {"members", members},
              {"diagnostics", diagnostics}};
}

TextRow reachedRow(std::string label, const Json& reached) {
  return {std::move(label), reachedText(reached["item"]), typeText(reached["type"])};
}

void printRelation(ViewContext&, const Json& d, std::ostream& out) {
  out << "unit relation " << d["name"].get<std::string>() << '\n';
  printTable(out, {reachedRow("unit:", d["unit"])}, "  ");
  if (d["members"].is_null()) {
    out << "  members: (no list)\n";
    return;
  }
  out << "  members (" << d["members"].size() << "):\n";
  std::vector<TextRow> rows;
  for (std::size_t i = 0; i < d["members"].size(); ++i) {
    // Members are numbered from 1, in the order the list holds them, and the labels fill the first
    // column of the table.
    rows.push_back(reachedRow(std::to_string(i + 1), d["members"][i]));
  }
  printTable(out, rows, "    ");
}

}  // namespace

extern const ItemView kRelationView;
constexpr ItemView kRelationView{&describeRelation, &printRelation};

}  // namespace ddinspect
