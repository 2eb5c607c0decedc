#pragma once
// The builders of the device-specific variables.

#include <array>

#include "frame/ItemBuilders.hpp"

namespace dd::plugin::variables {

inline constexpr std::array<NamedBuilder<VariableBuilder>, 0> kDeviceVariables{};

}  // namespace dd::plugin::variables
