#pragma once
// The type codes of a variable's type (IDDVarType::SetCode), as the host reads them.

#include <cstdint>

namespace dd::TypeCode {

inline constexpr std::int32_t kFloat = 0;
inline constexpr std::int32_t kDouble = 1;
inline constexpr std::int32_t kInteger = 2;
inline constexpr std::int32_t kUnsignedInteger = 3;
inline constexpr std::int32_t kEnumerated = 4;
inline constexpr std::int32_t kBitEnumerated = 5;
inline constexpr std::int32_t kIndex = 6;
inline constexpr std::int32_t kAscii = 7;
inline constexpr std::int32_t kPackedAscii = 8;
inline constexpr std::int32_t kDate = 11;

}  // namespace dd::TypeCode
