#pragma once
// The Init operations: one new host item object per item, named with a new item id,
// registered with the host's item registry; commands and unit relations are also listed in
// the host's CommandList and RelationList.

#include <memory>
#include <string_view>

#include "hostmodel/Identity.hpp"

namespace dd::plugin {

using ComponentModelPtr = std::shared_ptr<IComponentModel>;
using ItemIdListPtr = std::shared_ptr<IDDItemIdList>;

/// Registers one variable by name (the shared routine of InitVariables).
void registerVariable(const ComponentModelPtr& componentModel, std::string_view name);

void registerVariables(const ComponentModelPtr& componentModel);
void registerCommands(const ComponentModelPtr& componentModel, const ItemIdListPtr& commandList);
void registerMenus(const ComponentModelPtr& componentModel);
void registerMethods(const ComponentModelPtr& componentModel);
void registerRelations(const ComponentModelPtr& componentModel, const ItemIdListPtr& relationList);
void registerItemArrays(const ComponentModelPtr& componentModel);
void registerCollections(const ComponentModelPtr& componentModel);

}  // namespace dd::plugin
