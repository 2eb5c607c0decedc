#pragma once
// The builder tables of every item kind, as the data model dispatches to them. Each kind's
// module defines its table; an item without a row builds nothing.

#include <memory>
#include <string>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Boolean.hpp"
#include "hostmodel/DataModel.hpp"
#include "registration/ItemNames.hpp"

namespace dd::plugin {

struct VariableBuilder {
  AttributeBuilder<IDDVariable> attributes = nullptr;
  /// Runs before the host is told the variable's validity; nullptr leaves it as it is.
  AttributeBuilder<IDDVariable> validity = nullptr;
};

/// A method body: works through a method context it obtains from the component model.
using MethodBody = void (*)(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                            std::string& name, std::shared_ptr<IDDReference>& object,
                            Boolean& inAbort);

struct MethodBuilder {
  AttributeBuilder<IDDMethod> attributes = nullptr;
  /// Runs before the host is told the method's validity; nullptr leaves it as it is.
  AttributeBuilder<IDDMethod> validity = nullptr;
  MethodBody body = nullptr;
};

using VariableBuilderTable = BuilderTable<VariableBuilder, kVariableNames.size()>;
using CommandBuilderTable = BuilderTable<AttributeBuilder<IDDHartCommand>, kCommandNames.size()>;
using MenuBuilderTable = BuilderTable<AttributeBuilder<IDDMenu>, kMenuNames.size()>;
using MethodBuilderTable = BuilderTable<MethodBuilder, kMethodNames.size()>;
using RelationBuilderTable = BuilderTable<AttributeBuilder<IDDRelation>, kRelationNames.size()>;
using ItemArrayBuilderTable = BuilderTable<AttributeBuilder<IDDItemArray>, kItemArrayNames.size()>;
using CollectionBuilderTable =
    BuilderTable<AttributeBuilder<IDDItemCollection>, kCollectionNames.size()>;

// Defined by the modules of the item kinds.
extern const VariableBuilderTable kVariableBuilders;
extern const CommandBuilderTable kCommandBuilders;
extern const MenuBuilderTable kMenuBuilders;
extern const MethodBuilderTable kMethodBuilders;
extern const RelationBuilderTable kRelationBuilders;
extern const ItemArrayBuilderTable kItemArrayBuilders;
extern const CollectionBuilderTable kCollectionBuilders;

}  // namespace dd::plugin
