/*
 * Chooses how each item kind is shown by mapping the kind to a pair of describe and print
 * functions, defined elsewhere. Kinds without their own view fall back to one that only builds the
 * item. registeredKind finds a name's kind by asking the registry under each known kind in turn.
 * The remaining helpers turn item ids and multilingual texts into the JSON and strings the views
 * share.
 */
#include "ItemViews.hpp"

#include <iostream>

#include "ItemKinds.hpp"
#include "hostmodel/ItemKind.hpp"

namespace ddinspect {

// The views of the item kinds, each in its own file.
extern const ItemView kVariableView;
extern const ItemView kItemArrayView;
extern const ItemView kCollectionView;
extern const ItemView kMethodView;
extern const ItemView kCommandView;
extern const ItemView kRelationView;
extern const ItemView kMenuView;

namespace {

// Building the item is the whole check; only its name and kind word are reported, so the printed
// line can show nothing but whether the build succeeded.
Json describeBuiltOnly(ViewContext& context, const std::string& name) {
  const auto built = context.host.buildAny(name);
  return Json{{"name", name}, {"kind", itemKindWord(built.kind)}};
}

void printBuiltOnly(ViewContext&, const Json& d, std::ostream& out) {
  out << d["kind"].get<std::string>() << ' ' << d["name"].get<std::string>()
      << ": built (no detailed view for this kind)\n";
}

constexpr ItemView kBuiltOnlyView{&describeBuiltOnly, &printBuiltOnly};

// registeredKind tries the kinds in this order, so if a name were registered under more than one
// kind, the earliest listed here would be reported.
constexpr std::int32_t kKinds[] = {dd::ItemKind::kVariable,     dd::ItemKind::kCommand,
                                   dd::ItemKind::kMenu,         dd::ItemKind::kMethod,
                                   dd::ItemKind::kUnitRelation, dd::ItemKind::kItemArray,
                                   dd::ItemKind::kCollection};

}  // namespace

const ItemView& itemView(std::int32_t kind) {
  switch (kind) {
    case dd::ItemKind::kVariable: return kVariableView;
    case dd::ItemKind::kItemArray: return kItemArrayView;
    case dd::ItemKind::kCollection: return kCollectionView;
    case dd::ItemKind::kMethod: return kMethodView;
    case dd::ItemKind::kCommand: return kCommandView;
    case dd::ItemKind::kUnitRelation: return kRelationView;
    case dd::ItemKind::kMenu: return kMenuView;
    default: return kBuiltOnlyView;
  }
}

std::optional<std::int32_t> registeredKind(dd::host::ReferenceHost& host, const std::string& name) {
  for (const std::int32_t kind : kKinds) {
    if (host.registry().find(name, kind)) return kind;
  }
  return std::nullopt;
}

Json itemIdJson(const std::shared_ptr<dd::host::ItemId>& id) {
  if (!id) return Json(nullptr);
  return Json{{"name", id->name()}, {"kind", itemKindWord(id->kind())}};
}

// Three states come out: an empty optional becomes {"unset": true}, a set but null id becomes null
// ("Nothing"), and anything else becomes name and kind. itemIdText reads these states back.
Json itemIdJson(const std::optional<std::shared_ptr<dd::host::ItemId>>& id) {
  if (!id) return Json{{"unset", true}};
  return itemIdJson(*id);
}

std::string itemIdText(const Json& id) {
  if (id.is_null()) return "Nothing";
  if (id.contains("unset")) return "(not set)";
  return id["name"].get<std::string>();
}

// A null text gives `whenNull`; otherwise selectLanguage picks the chosen language's segment and
// falls back to English, so the whole multilingual string is never printed.
std::string textIn(ViewContext& context, const Json& text, std::string_view whenNull) {
  if (text.is_null()) return std::string(whenNull);
  return selectLanguage(text.get<std::string>(), context.language);
}

}  // namespace ddinspect
