#pragma once
// The builders of the universal and common-practice variables.

#include <array>

#include "frame/ItemBuilders.hpp"

namespace dd::plugin::variables {

inline constexpr std::array<NamedBuilder<VariableBuilder>, 0> kUniversalVariables{};

}  // namespace dd::plugin::variables
