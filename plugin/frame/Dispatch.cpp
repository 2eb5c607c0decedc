// The method body dispatcher.

#include "frame/Dispatch.hpp"

namespace dd::plugin {

void dispatchMethodBody(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                        std::string& name, std::shared_ptr<IDDReference>& object,
                        Boolean& inAbort) {
  // The name is compared before the body runs, so a body that changes it changes nothing here.
  if (const auto* row = kMethodBuilders.find(name); row && row->body) {
    row->body(kernel, componentModel, name, object, inAbort);
  }
}

}  // namespace dd::plugin
