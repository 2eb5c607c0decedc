#include "Session.hpp"

#include <unistd.h>

#include <array>
#include <system_error>

#include "runtime/Registry.hpp"

namespace ddinspect {
namespace {

constexpr std::string_view kTypeLibrary = "ZELQRN_V11980101";
constexpr std::string_view kComponentFileName = "ZELQRN_V11980101.so";

// The component of the same build: bin/ddinspect beside lib/ZELQRN_V11980101.so.
std::filesystem::path builtComponent() {
  std::array<char, 4096> buffer{};
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  const std::filesystem::path self(std::string(buffer.data(), static_cast<std::size_t>(n)));
  return self.parent_path().parent_path() / "lib" / kComponentFileName;
}

}  // namespace

void Session::resolve() {
  if (!origin_.empty()) return;
  if (!options.component.empty()) {
    path_ = options.component;
    origin_ = "--component";
    return;
  }
  if (auto record = dd::rt::readRecord(kTypeLibrary)) {
    path_ = record->file;
    origin_ = "registry";
    return;
  }
  std::error_code ec;
  if (auto built = builtComponent(); !built.empty() && std::filesystem::exists(built, ec)) {
    path_ = built;
    origin_ = "build";
    return;
  }
  throw UsageError("no component to inspect: " + std::string(kTypeLibrary) +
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
