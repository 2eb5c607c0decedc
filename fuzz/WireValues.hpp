#pragma once
// Wire values compared as the wire carries them: HART has one not-a-number.

#include <cmath>
#include <variant>

#include "hart/DataType.hpp"

namespace dd::fuzz {

inline bool sameWire(const hart::WireValue& a, const hart::WireValue& b) {
  const auto* x = std::get_if<double>(&a);
  const auto* y = std::get_if<double>(&b);
  if (x && y && std::isnan(*x) && std::isnan(*y)) return true;
  return a == b;
}

}  // namespace dd::fuzz
