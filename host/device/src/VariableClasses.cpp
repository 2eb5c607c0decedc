/*
 * Tells whether the named variable's class has the flag at `index` set; a missing variable, class
 * or flag counts as not set.
 */
#include "device/VariableClasses.hpp"

namespace dd::device {

bool hasClass(host::ReferenceHost& host, std::string_view name, std::size_t index) {
  const auto variable = host.buildVariable(name);
  const auto& varClass = variable ? variable->varClass() : nullptr;
  return varClass && varClass->flag(index).value_or(false);
}

}  // namespace dd::device
