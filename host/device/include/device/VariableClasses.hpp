#pragma once
// The variable class flags a host acts on when it talks to a device.

#include <cstddef>
#include <string_view>

#include "host/ReferenceHost.hpp"

namespace dd::device {

/// A process value that changes on its own (the measured value, the loop current).
inline constexpr std::size_t kDynamicClass = 9;
/// A value the host keeps for itself (placeholders, the response code, code tables).
inline constexpr std::size_t kLocalClass = 12;

/// Whether the variable `name`, as the description builds it, has class flag `index` on.
bool hasClass(host::ReferenceHost& host, std::string_view name, std::size_t index);

}  // namespace dd::device
