// The method attribute builder.

#include "methods/MethodAttributes.hpp"

#include "frame/Clearing.hpp"
#include "hostmodel/Boolean.hpp"

namespace dd::plugin::methods {

std::shared_ptr<IDDMethod> buildMethodAttributes(const MethodDescription& description,
                                                 const KernelPtr& kernel,
                                                 const ComponentModelPtr& componentModel,
                                                 std::shared_ptr<IDDMethod>& method) {
  if (description.validity) description.validity(kernel, componentModel, method);
  deref(method).Label(description.label);
  // Without help, Help is not called, so the method keeps whatever help text it already has.
  if (description.help) deref(method).Help(*description.help);
  // The class is fetched and cleared, then fetched again for Set, so description.classFlag is the
  // only flag switched on by each build.
  auto cleared = deref(method).Class();
  ClearMethodClass(kernel, componentModel, cleared);
  deref(deref(method).Class()).Set(description.classFlag, kTrue);
  return method;
}

}  // namespace dd::plugin::methods
