#pragma once
// What the host learns about a method before it runs it: label, help, class flag and, for
// a method with a condition, its validity. A method's description is one constant record;
// the attribute builder walks it in the order the host is told: the validity (when the
// method has a condition, so every attribute request also refreshes it), the label, the
// help (when there is one), then the class, cleared completely before the method's one
// flag is switched on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Method.hpp"

namespace dd::plugin::methods {

/// Method class flag indices that this device's methods switch on.
namespace MethodClassFlag {
inline constexpr std::int32_t kHeaderUpdate = 0;
inline constexpr std::int32_t kSimulation = 4;
inline constexpr std::int32_t kReset = 5;
inline constexpr std::int32_t kConfigurationFlag = 9;
}  // namespace MethodClassFlag

struct MethodDescription {
  /// Multilingual label, passed to the host unchanged.
  std::string_view label;
  /// Multilingual help; nothing for a method without help.
  std::optional<std::string_view> help;
  /// The one class flag that is on; all others are off.
  std::int32_t classFlag = 0;
  /// The method's validity builder, run first on every attribute build; nullptr for a
  /// method whose validity the device description does not rule on.
  AttributeBuilder<IDDMethod> validity = nullptr;
};

/// Sets the attributes of `description` on the method object and returns that same object.
std::shared_ptr<IDDMethod> buildMethodAttributes(const MethodDescription& description,
                                                 const KernelPtr& kernel,
                                                 const ComponentModelPtr& componentModel,
                                                 std::shared_ptr<IDDMethod>& method);

/// The attribute builder of one method description, as a builder table row takes it.
template <const MethodDescription& kMethod>
std::shared_ptr<IDDMethod> attributesOf(const KernelPtr& kernel,
                                        const ComponentModelPtr& componentModel,
                                        std::shared_ptr<IDDMethod>& method) {
  return buildMethodAttributes(kMethod, kernel, componentModel, method);
}

}  // namespace dd::plugin::methods
