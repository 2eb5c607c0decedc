// Making a reference host around a component file's data model.

#include <memory>

#include "host/ReferenceHost.hpp"
#include "runtime/Component.hpp"

namespace dd::host {

std::unique_ptr<ReferenceHost> openReferenceHost(const std::filesystem::path& componentFile) {
  const auto component = rt::Component::load(componentFile);
  auto dataModel = component->create<IDDDataModel>("DDDataModel");
  auto information = component->create<IKernelInformation>("KernelInformation");
  return std::make_unique<ReferenceHost>(std::move(dataModel), std::move(information));
}

}  // namespace dd::host
