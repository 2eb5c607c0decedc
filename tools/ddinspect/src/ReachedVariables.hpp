#pragma once
// What the items of a command or relation reach: the variable each names, with the type
// the host holds for it once that variable is built. Each variable is built once per view.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Output.hpp"
#include "host/ReferenceHost.hpp"

namespace ddinspect {

class ReachedVariables {
 public:
  explicit ReachedVariables(dd::host::ReferenceHost& host) : host_(host) {}

  /// The type of the registered variable `id` names, after building that variable:
  /// {"code": 4, "name": "ENUMERATED", "size": 1}; code and size null where the variable's
  /// builder set none ("name": "unknown"), and "error" when the build failed. Null when
  /// `id` is Nothing or names no registered variable.
  Json typeOf(const std::shared_ptr<dd::host::ItemId>& id);

 private:
  dd::host::ReferenceHost& host_;
  std::map<std::string, Json, std::less<>> types_;
};


/// "ENUMERATED 1", "FLOAT", "unknown type"; empty for null.
std::string typeText(const Json& type);

/// What an item id reaches, for people: "prime_unit", "root_menu (menu)", "no target" for
/// Nothing, "(not set)" when no id was ever given.
std::string reachedText(const Json& id);

}  // namespace ddinspect
