/*
 * Each lookup builds a new item id from the name and ItemKind, asks the kernel again and passes
 * the answer through checkedUse as the requested interface. readCurrentValue resolves the variable
 * anew on every call before reading its Value.
 */
#include "frame/HostLookups.hpp"

#include "frame/CheckedCasts.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::plugin {

std::shared_ptr<IDDItemId> newItemId(std::string_view name, std::int32_t kind) {
  auto id = newHostObject<IDDItemId>();
  id->Init(name, kind);
  return id;
}

std::shared_ptr<IDDVariable> resolveVariable(const KernelPtr& kernel, std::string_view name) {
  return checkedUse<IDDVariable>(deref(kernel).GetVariable(newItemId(name, ItemKind::kVariable)));
}

std::shared_ptr<IDDItemArray> resolveItemArray(const KernelPtr& kernel, std::string_view name) {
  return checkedUse<IDDItemArray>(
      deref(kernel).GetItemArray(newItemId(name, ItemKind::kItemArray)));
}

Value readCurrentValue(const KernelPtr& kernel, std::string_view name) {
  return resolveVariable(kernel, name)->Value();
}

}  // namespace dd::plugin
