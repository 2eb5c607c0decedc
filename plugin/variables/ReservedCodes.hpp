#pragma once
// The texts of the reserved codes 250 to 253, the same in every code table that has them.

#include <string_view>

namespace dd::plugin::variables {

inline constexpr std::string_view kReservedNotUsed = "Not used|fr|Non utilisé|de|Nicht verwendet|kt|siyousinai";
inline constexpr std::string_view kReservedNone = "None|fr|Néant|de|Kein|kt|nasi";
inline constexpr std::string_view kReservedUnknown = "Unknown|fr|Inconnu|de|Unbekannt|kt|mikakuninn";
inline constexpr std::string_view kReservedSpecial = "Spcl|fr|Spécial|de|Sonder|kt|supesyaru";

}  // namespace dd::plugin::variables
