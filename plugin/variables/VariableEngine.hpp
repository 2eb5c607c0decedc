#pragma once
// The variable engine: walks a variable's steps and issues the host calls.
//
// Nothing is cached: the type descriptor is read from the variable again before every
// call on it, and every copied entry and every current value is resolved through the
// kernel anew. Errors of host calls pass through unchanged; what was set stays set.

#include <memory>
#include <span>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Variable.hpp"
#include "variables/VarSteps.hpp"

namespace dd::plugin::variables {

/// Runs `steps` on `variable` and returns it.
std::shared_ptr<IDDVariable> runVariableSteps(const KernelPtr& kernel,
                                              const ComponentModelPtr& componentModel,
                                              std::shared_ptr<IDDVariable>& variable,
                                              std::span<const VarStep> steps);

/// The attribute builder of a variable whose description is the step table `Steps`.
template <const auto& Steps>
std::shared_ptr<IDDVariable> buildFromSteps(const KernelPtr& kernel,
                                            const ComponentModelPtr& componentModel,
                                            std::shared_ptr<IDDVariable>& variable) {
  return runVariableSteps(kernel, componentModel, variable, Steps);
}

/// A validity builder that marks the variable valid.
std::shared_ptr<IDDVariable> markValid(const KernelPtr& kernel,
                                       const ComponentModelPtr& componentModel,
                                       std::shared_ptr<IDDVariable>& variable);

}  // namespace dd::plugin::variables
