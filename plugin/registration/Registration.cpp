// Registration of every item, kind by kind, in the order of the name tables.

#include "registration/Registration.hpp"

#include <cstdint>

#include "frame/HostLookups.hpp"
#include "hostmodel/Command.hpp"
#include "hostmodel/Grouping.hpp"
#include "hostmodel/ItemKind.hpp"
#include "hostmodel/Menu.hpp"
#include "hostmodel/Method.hpp"
#include "hostmodel/Relation.hpp"
#include "hostmodel/Variable.hpp"
#include "registration/ItemNames.hpp"
#include "frame/CheckedCasts.hpp"

namespace dd::plugin {
namespace {

// One item: a new object of the kind's class, a new id with the item's name and kind,
// the id listed first (commands and relations), then given to the object; last the
// object's own reference goes to the host's registry.
template <class Item>
void registerItem(const ComponentModelPtr& componentModel, std::string_view name,
                  std::int32_t kind, const ItemIdListPtr& alsoListedIn) {
  auto item = newHostObject<Item>();
  auto id = newItemId(name, kind);
  if (alsoListedIn) deref(alsoListedIn).Add(id, 0, 0);
  item->SetId(id);
  auto reference = item->Reference();
  deref(deref(componentModel).Items()).Add(reference);
}

template <class Item, std::size_t N>
void registerAll(const ComponentModelPtr& componentModel,
                 const std::array<std::string_view, N>& names, std::int32_t kind,
                 const ItemIdListPtr& alsoListedIn = nullptr) {
  for (const std::string_view name : names) {
    registerItem<Item>(componentModel, name, kind, alsoListedIn);
  }
}

// A host may hand over no CommandList or RelationList; listing in it is then an error the
// host sees, not a silent skip.
const ItemIdListPtr& required(const ItemIdListPtr& list) {
  deref(list);
  return list;
}

}  // namespace

void registerVariable(const ComponentModelPtr& componentModel, std::string_view name) {
  registerItem<IDDVariable>(componentModel, name, ItemKind::kVariable, nullptr);
}

void registerVariables(const ComponentModelPtr& componentModel) {
  for (const std::string_view name : kVariableNames) registerVariable(componentModel, name);
}

void registerCommands(const ComponentModelPtr& componentModel, const ItemIdListPtr& commandList) {
  registerAll<IDDHartCommand>(componentModel, kCommandNames, ItemKind::kCommand,
                              required(commandList));
}

void registerMenus(const ComponentModelPtr& componentModel) {
  registerAll<IDDMenu>(componentModel, kMenuNames, ItemKind::kMenu);
}

void registerMethods(const ComponentModelPtr& componentModel) {
  registerAll<IDDMethod>(componentModel, kMethodNames, ItemKind::kMethod);
}

void registerRelations(const ComponentModelPtr& componentModel,
                       const ItemIdListPtr& relationList) {
  registerAll<IDDRelation>(componentModel, kRelationNames, ItemKind::kUnitRelation,
                           required(relationList));
}

void registerItemArrays(const ComponentModelPtr& componentModel) {
  registerAll<IDDItemArray>(componentModel, kItemArrayNames, ItemKind::kItemArray);
}

void registerCollections(const ComponentModelPtr& componentModel) {
  registerAll<IDDItemCollection>(componentModel, kCollectionNames, ItemKind::kCollection);
}

}  // namespace dd::plugin
