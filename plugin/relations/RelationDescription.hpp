#pragma once
// A unit relation as the device description gives it: the unit variable and the variables
// expressed in that unit, each named directly or reached through dynamic_variables.

#include <span>
#include <string_view>
#include <variant>

#include "commands/ReferenceChain.hpp"

namespace dd::plugin::relations {

/// A variable named directly: its id is made from the name, nothing is looked up.
struct Named {
  std::string_view variable;
};

/// A variable of a relation: named directly, or A[i].M resolved when the relation is built.
using RelationVariable = std::variant<Named, ChainedReference>;

struct UnitRelationDescription {
  RelationVariable unit;
  std::span<const RelationVariable> dependents;  ///< in the order the host lists them
};

}  // namespace dd::plugin::relations
