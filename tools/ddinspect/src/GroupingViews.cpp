// Views of item arrays and collections: their elements and members, and what each refers to.

#include <iostream>

#include "ItemViews.hpp"

namespace ddinspect {
namespace {

// An array without an element list gives an empty elements array rather than null, so
// printItemArray's count reads 0.
Json describeItemArray(ViewContext& context, const std::string& name) {
  auto array = context.host.buildArray(name);
  Json elements = Json::array();
  if (const auto& list = array->elements()) {
    for (const auto& e : list->entries()) {
      elements.push_back(Json{{"index", optionalJson(e->index())},
                              {"item", itemIdJson(e->itemId())},
                              {"description", optionalJson(e->description())},
                              {"help", optionalJson(e->help())}});
    }
  }
  return Json{{"name", name}, {"kind", "array"}, {"elements", elements}};
}

void printItemArray(ViewContext& context, const Json& d, std::ostream& out) {
  out << "item array " << d["name"].get<std::string>() << " (" << d["elements"].size()
      << " elements)\n";
  for (const auto& e : d["elements"]) {
    // An element without an index prints as "[?]".
    out << "  [" << (e["index"].is_null() ? std::string("?") : std::to_string(e["index"].get<int>()))
        << "] " << itemIdText(e["item"]);
    // The description is printed, quoted, only when textIn gives non-empty text for it.
    const std::string description = textIn(context, e["description"], "");
    if (!description.empty()) out << "  \"" << description << '"';
    out << '\n';
  }
}

// Members are gathered like array elements, keyed by member name instead of index, and the
// collection's own label and help are added.
Json describeCollection(ViewContext& context, const std::string& name) {
  auto collection = context.host.buildCollection(name);
  Json members = Json::array();
  if (const auto& list = collection->members()) {
    for (const auto& m : list->entries()) {
      members.push_back(Json{{"name", optionalJson(m->name())},
                             {"item", itemIdJson(m->itemId())},
                             {"description", optionalJson(m->description())},
                             {"help", optionalJson(m->help())}});
    }
  }
  return Json{{"name", name},
              {"kind", "collection"},
              {"label", optionalJson(collection->label())},
              {"help", optionalJson(collection->help())},
              {"members", members}};
}

void printCollection(ViewContext& context, const Json& d, std::ostream& out) {
  out << "collection " << d["name"].get<std::string>() << "  label: "
      << textIn(context, d["label"]) << '\n';
  if (!d["help"].is_null()) out << "  help: " << textIn(context, d["help"]) << '\n';
  for (const auto& m : d["members"]) {
    // A member without a name prints as "?".
    out << "  " << (m["name"].is_null() ? std::string("?") : m["name"].get<std::string>()) << " -> "
        << itemIdText(m["item"]);
    const std::string description = textIn(context, m["description"], "");
    if (!description.empty()) out << "  \"" << description << '"';
    out << '\n';
  }
}

}  // namespace

// These extern declarations give the constexpr objects below external linkage, which a
// namespace-scope const would otherwise lack, so other files can refer to them by name.
extern const ItemView kItemArrayView;
extern const ItemView kCollectionView;
// Each view pairs a describe function with the printer that reads the JSON it produces.
constexpr ItemView kItemArrayView{&describeItemArray, &printItemArray};
constexpr ItemView kCollectionView{&describeCollection, &printCollection};

}  // namespace ddinspect
