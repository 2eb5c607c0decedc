#pragma once
// The unit codes that the universal unit variables accept, each described by the entry of
// the same value in units_code.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "variables/UnitsCodeTable.hpp"

namespace dd::plugin::variables {

/// The unit codes of the measuring channels, the controller and the limit contacts.
namespace UnitCode {
inline constexpr std::int16_t kDegreesCelsius = 32;
inline constexpr std::int16_t kDegreesFahrenheit = 33;
inline constexpr std::int16_t kMillivolt = 36;
inline constexpr std::int16_t kPercent = 57;
inline constexpr std::int16_t kPh = 59;
}  // namespace UnitCode

/// The process-value units, offered by the primary and secondary variable, the controller
/// and the limit contacts; descriptions from units_code.
inline constexpr std::int32_t kProcessUnits[] = {
    UnitCode::kPh,
    UnitCode::kMillivolt,
    UnitCode::kPercent,
    UnitCode::kDegreesCelsius,
    UnitCode::kDegreesFahrenheit,
};

/// The range units of input_units, in the order they are stored.
inline constexpr std::int32_t kRangeUnits[] = {59,  36,  251, 32,  33,  57,  66,  67, 106,
                                               139, 240, 241, 242, 245, 246, 247, 248};

/// A closed range of unit codes.
struct CodeRange {
  std::int32_t first;
  std::int32_t last;
};

/// The codes of units_code that sensor_units leaves out.
inline constexpr CodeRange kNoSensorUnits[] = {
    {66, 69}, {89, 89}, {114, 119}, {121, 129}, {140, 144}, {162, 168}, {247, 248},
};

namespace detail {
constexpr bool isNoSensorUnit(std::int32_t code) {
  return std::ranges::any_of(kNoSensorUnits,
                             [code](CodeRange r) { return code >= r.first && code <= r.last; });
}
constexpr std::size_t sensorUnitCount() {
  return static_cast<std::size_t>(std::ranges::count_if(
      kUnitsCodeEntries, [](const EnumEntry& e) { return !isNoSensorUnit(e.value); }));
}
}  // namespace detail

/// The sensor units: every code of units_code but those of kNoSensorUnits, ascending.
inline constexpr auto kSensorUnitCodes = [] {
  std::array<std::int32_t, detail::sensorUnitCount()> codes{};
  std::size_t next = 0;
  for (const auto& e : kUnitsCodeEntries) {
    if (!detail::isNoSensorUnit(e.value)) codes[next++] = e.value;
  }
  std::ranges::sort(codes);
  return codes;
}();
static_assert(kSensorUnitCodes.size() == 139);

}  // namespace dd::plugin::variables
