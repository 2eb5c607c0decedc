#pragma once
// The shared clearing routines: a builder clears a flag set completely before it switches
// on the flags its item has, so every build starts from nothing.

#include <cstdint>
#include <memory>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Method.hpp"
#include "hostmodel/Variable.hpp"

namespace dd::plugin {

/// The indices of a variable's handling flags.
inline constexpr std::int32_t kWriteHandling = 0;
inline constexpr std::int32_t kReadHandling = 1;

/// Switches the variable class flags 0 to 12 off, in ascending order.
void ClearVariableClass(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                        std::shared_ptr<IDDVarClass>& varClass);

/// Switches the handling flags off: index 0 (write), then index 1 (read).
void ClearVariableHandling(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                           std::shared_ptr<IDDVariable>& variable);

/// Switches the method class flags 0 to 10 off, in ascending order.
void ClearMethodClass(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                      std::shared_ptr<IDDMethodClass>& methodClass);

}  // namespace dd::plugin
