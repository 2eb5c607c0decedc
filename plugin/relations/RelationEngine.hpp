#pragma once
// The unit relation engine: fills a host relation from its description.

#include <memory>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Relation.hpp"
#include "relations/RelationDescription.hpp"

namespace dd::plugin::relations {

/// Sets the unit (a chained unit that does not resolve leaves the unit as it was), then
/// replaces the member list and appends every dependent that resolves, in table order.
/// A chained reference that reaches something other than a variable writes the relations'
/// own "reference must evaluate to variables" line. Returns `relation`.
std::shared_ptr<IDDRelation> buildUnitRelation(const KernelPtr& kernel,
                                               const ComponentModelPtr& componentModel,
                                               std::shared_ptr<IDDRelation>& relation,
                                               const UnitRelationDescription& description);

/// The builder of the unit relation described by `Description`.
template <const UnitRelationDescription& Description>
std::shared_ptr<IDDRelation> buildRelationFromDescription(const KernelPtr& kernel,
                                                          const ComponentModelPtr& componentModel,
                                                          std::shared_ptr<IDDRelation>& relation) {
  return buildUnitRelation(kernel, componentModel, relation, Description);
}

}  // namespace dd::plugin::relations
