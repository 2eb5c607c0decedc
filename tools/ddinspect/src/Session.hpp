#pragma once
// What every ddinspect command shares: the global options, the component to inspect and
// the reference host that loads it.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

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

 private:
  void resolve();

  std::filesystem::path path_;
  std::string origin_;
  std::shared_ptr<dd::rt::Component> component_;
};

}  // namespace ddinspect
