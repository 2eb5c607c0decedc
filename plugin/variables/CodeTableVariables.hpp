#pragma once
// The builders of the seven code tables.

#include <array>

#include "frame/ItemBuilders.hpp"

namespace dd::plugin::variables {

inline constexpr std::array<NamedBuilder<VariableBuilder>, 0> kCodeTableVariables{};

}  // namespace dd::plugin::variables
