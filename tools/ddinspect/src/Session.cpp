#include "Session.hpp"

#include "host/ComponentLocation.hpp"

namespace ddinspect {

void Session::resolve() {
  if (!origin_.empty()) return;
  if (auto location = dd::host::locateComponent(options.component)) {
    path_ = location->file;
    origin_ = location->origin;
    return;
  }
  throw UsageError("no component to inspect: " + std::string(dd::host::kComponentTypeLibrary) +
                   " is not registered and none was built beside ddinspect; pass --component PATH");
}

std::filesystem::path Session::componentPath() {
  resolve();
  return path_;
}

std::string Session::componentOrigin() {
  resolve();
  return origin_;
}

std::shared_ptr<dd::rt::Component> Session::component() {
  if (!component_) component_ = dd::rt::Component::load(componentPath());
  return component_;
}

dd::host::ReferenceHost& Session::host() {
  if (!host_) host_ = dd::host::openReferenceHost(componentPath());
  return *host_;
}

dd::host::ReferenceHost& Session::initializedHost() {
  auto& h = host();
  if (!initialized_) {
    h.initialize();
    initialized_ = true;
  }
  return h;
}

}  // namespace ddinspect
