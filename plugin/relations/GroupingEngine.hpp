#pragma once
// Fills the host's item arrays and collections. Each build replaces the element or member
// list, so rebuilding never accumulates entries.

#include <memory>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Grouping.hpp"
#include "relations/GroupingDescription.hpp"

namespace dd::plugin::relations {

/// A new element list, then every element in table order. A chained element whose chain
/// fails keeps its place without an item id; its item is not tested for being a variable.
std::shared_ptr<IDDItemArray> buildItemArray(const KernelPtr& kernel,
                                             const ComponentModelPtr& componentModel,
                                             std::shared_ptr<IDDItemArray>& array,
                                             const ItemArrayDescription& description);

/// Label and help (when the collection has them), a new member list, then every member.
std::shared_ptr<IDDItemCollection> buildCollection(std::shared_ptr<IDDItemCollection>& collection,
                                                   const CollectionDescription& description);

template <const ItemArrayDescription& Description>
std::shared_ptr<IDDItemArray> buildArrayFromDescription(const KernelPtr& kernel,
                                                        const ComponentModelPtr& componentModel,
                                                        std::shared_ptr<IDDItemArray>& array) {
  return buildItemArray(kernel, componentModel, array, Description);
}

template <const CollectionDescription& Description>
std::shared_ptr<IDDItemCollection> buildCollectionFromDescription(
    const KernelPtr&, const ComponentModelPtr&, std::shared_ptr<IDDItemCollection>& collection) {
  return buildCollection(collection, Description);
}

}  // namespace dd::plugin::relations
