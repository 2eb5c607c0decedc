#pragma once
// What every ddinspect command shares: the global options, the component to inspect and
// the reference host that loads it.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/ReferenceHost.hpp"
#include "runtime/Component.hpp"

namespace ddinspect {

/// A mistake on the command line: reported with exit code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GlobalOptions {
  std::string component;  ///< --component PATH; empty: the registered or the built one
  bool json = false;      ///< --json
};

class Session {
 public:
  GlobalOptions options;

  /// The component file to inspect: --component, else the registered one, else the one
  /// built beside this program. Raises UsageError when there is none.
  std::filesystem::path componentPath();
  /// How componentPath() was chosen: "--component", "registry" or "build".
  std::string componentOrigin();
  /// The loaded component.
  std::shared_ptr<dd::rt::Component> component();
  /// A reference host around the component's data model (made on first use, not yet
  /// initialised).
  dd::host::ReferenceHost& host();
  /// The host after the eight Init operations.
  dd::host::ReferenceHost& initializedHost();

 private:
  void resolve();

  std::filesystem::path path_;
  std::string origin_;
  std::shared_ptr<dd::rt::Component> component_;
  std::unique_ptr<dd::host::ReferenceHost> host_;
  bool initialized_ = false;
};

}  // namespace ddinspect
