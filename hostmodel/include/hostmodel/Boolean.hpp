#pragma once
// The host's 16-bit Boolean: 0 is false, -1 (all bits set) is true.

#include <cstdint>

namespace dd {

using Boolean = std::int16_t;

inline constexpr Boolean kTrue = -1;
inline constexpr Boolean kFalse = 0;

/// Converts a C++ truth value into the host's Boolean.
constexpr Boolean toBoolean(bool value) { return value ? kTrue : kFalse; }

/// Any non-zero Boolean counts as true, as the host reads it.
constexpr bool isTrue(Boolean value) { return value != 0; }

}  // namespace dd
