/*
 * Fills a host relation from a UnitRelationDescription. A VariableId visitor turns each Named or
 * ChainedReference into an item id. The unit is set first, then a new member list receives every
 * dependent that yields an id, in table order.
 */
#include "relations/RelationEngine.hpp"

#include <utility>
#include <variant>

#include "frame/HostLookups.hpp"
#include "hostmodel/ItemKind.hpp"
#include "frame/CheckedCasts.hpp"

namespace dd::plugin::relations {
namespace {

// The id of a relation's variable, or Nothing when a chained one does not resolve (its
// lines are written then).
class VariableId {
 public:
  // Holds references to the caller's pointers, so a VariableId must not outlive the call that made
  // it. buildUnitRelation keeps it on its stack for exactly that call.
  VariableId(const KernelPtr& kernel, const ComponentModelPtr& componentModel)
      : kernel_(kernel), componentModel_(componentModel) {}

  std::shared_ptr<IDDItemId> operator()(const Named& named) const {
    return newItemId(named.variable, ItemKind::kVariable);
  }
  std::shared_ptr<IDDItemId> operator()(const ChainedReference& chain) const {
    // kMustBeVariables picks the relations' own diagnostic when the chain reaches a non-variable.
    // A null id returned here makes the caller skip that unit or dependent.
    return chainedVariableId(kernel_, componentModel_, chain, diagnostic::kMustBeVariables);
  }

 private:
  const KernelPtr& kernel_;
  const ComponentModelPtr& componentModel_;
};

}  // namespace

std::shared_ptr<IDDRelation> buildUnitRelation(const KernelPtr& kernel,
                                               const ComponentModelPtr& componentModel,
                                               std::shared_ptr<IDDRelation>& relation,
                                               const UnitRelationDescription& description) {
  IDDRelation& target = deref(relation);
  const VariableId variableId(kernel, componentModel);

  if (auto unit = std::visit(variableId, description.unit)) target.SetUnit(std::move(unit));

  target.SetMembers(newHostObject<IDDRelationMemberList>());
  for (const RelationVariable& dependent : description.dependents) {
    if (auto id = std::visit(variableId, dependent)) deref(target.Members()).Add(std::move(id));
  }
  return relation;
}

}  // namespace dd::plugin::relations
