#pragma once
// The builders of device_status and the device-specific status bytes.

#include <array>

#include "frame/ItemBuilders.hpp"

namespace dd::plugin::variables {

inline constexpr std::array<NamedBuilder<VariableBuilder>, 0> kStatusVariables{};

}  // namespace dd::plugin::variables
