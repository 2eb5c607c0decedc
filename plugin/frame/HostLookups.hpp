#pragma once
// Looking items up through the host. Nothing is cached: every lookup makes a new item id
// and asks the kernel again.

#include <cstdint>
#include <memory>
#include <string_view>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Grouping.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/Value.hpp"
#include "hostmodel/Variable.hpp"

namespace dd::plugin {

/// A new host item id, initialised with the name and ItemKind.
std::shared_ptr<IDDItemId> newItemId(std::string_view name, std::int32_t kind);

/// The variable `name` as the kernel hands it out (new id, IDDKernel::GetVariable), used as
/// IDDVariable: Nothing or another kind of object raises the host-visible error.
std::shared_ptr<IDDVariable> resolveVariable(const KernelPtr& kernel, std::string_view name);

/// The item array `name` as the kernel hands it out (new id, IDDKernel::GetItemArray), used
/// as IDDItemArray: Nothing or another kind of object raises the host-visible error.
std::shared_ptr<IDDItemArray> resolveItemArray(const KernelPtr& kernel, std::string_view name);

/// The value the host currently holds for the variable `name`.
Value readCurrentValue(const KernelPtr& kernel, std::string_view name);

}  // namespace dd::plugin
