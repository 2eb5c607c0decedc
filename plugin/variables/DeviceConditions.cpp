// The value-dependent attributes of the device-specific variables.

#include "variables/DeviceConditions.hpp"

#include <cstdint>

#include "frame/HostLookups.hpp"
#include "variables/DeviceEntries.hpp"

namespace dd::plugin::variables {
namespace {

/// The range of a limit threshold for one unit of its contact.
struct ThresholdRange {
  // Unit code tested against the contact's unit. It is stored as 16 bits and wrapped in
  // Value::Integer for each comparison.
  std::int16_t unit;
  Constant minimum;
  Constant maximum;
};

// Tested top-down; the first unit that equals the contact's unit gives the bound.
constexpr ThresholdRange kThresholdRanges[] = {
    {UnitCode::kPh, -Constant::Integer(2), Constant::Integer(16)},
    {UnitCode::kMillivolt, -Constant::Integer(1500), Constant::Integer(1500)},
    {UnitCode::kDegreesCelsius, -Constant::Integer(35), Constant::Integer(250)},
    {UnitCode::kDegreesFahrenheit, -Constant::Integer(50), Constant::Integer(300)},
};
// Any other unit, percent among them.
constexpr Constant kOtherUnitMinimum = Constant::Integer(0);
// The fallback maximum is a Double Constant, while every listed bound and the fallback minimum are
// Integer Constants.
constexpr Constant kOtherUnitMaximum = Constant::Double(9999.9);

// Returns the first table row whose unit equals the given value, or nullptr when none does. A
// millivolt unit, for example, yields the range -1500 to 1500.
const ThresholdRange* thresholdRangeFor(const Value& unit) {
  for (const auto& range : kThresholdRanges) {
    if (isEqual(unit, Value::Integer(range.unit))) return &range;
  }
  return nullptr;
}

// Wraps the code as an integer Value so comparison uses the same variant equality as
// thresholdRangeFor.
bool equals(const Value& value, std::int16_t constant) {
  return isEqual(value, Value::Integer(constant));
}

}  // namespace

// Only a pH unit gives two decimals; millivolts or any unlisted code gives "6.0f".
std::string_view zeroPointFormatFor(const Value& unit) {
  return equals(unit, UnitCode::kPh) ? "6.2f" : "6.0f";
}

std::string_view zeroPointCH1Format(const KernelPtr& kernel) {
  return zeroPointFormatFor(readCurrentValue(kernel, "zeroPointUnitCH1"));
}

std::string_view zeroPointCH2Format(const KernelPtr& kernel) {
  return zeroPointFormatFor(readCurrentValue(kernel, "zeroPointUnitCH2"));
}

Constant thresholdMinimumFor(const Value& unit) {
  const ThresholdRange* range = thresholdRangeFor(unit);
  return range ? range->minimum : kOtherUnitMinimum;
}

Constant thresholdMaximumFor(const Value& unit) {
  const ThresholdRange* range = thresholdRangeFor(unit);
  return range ? range->maximum : kOtherUnitMaximum;
}

// Editions 2 and 3, Mirvalo and Pelora610, and any other value all fall through to the empty span,
// leaving dravActiveProg with no entries.
std::span<const EnumEntry> dravActivePrograms(const KernelPtr& kernel) {
  const Value edition = readCurrentValue(kernel, "version");
  if (equals(edition, 0)) return kDravikPrograms;
  if (equals(edition, 1)) return kDravanePrograms;
  return {};
}

HandlingFlags headerStatusHandling(const KernelPtr& kernel) {
  // The status is tested first and returns at once when nonzero, so header_state is never read in
  // that case.
  if (!equals(readCurrentValue(kernel, "__ZEL__LASTCOMMUNICATIONSTATUS"), 0)) return kReadWrite;
  return equals(readCurrentValue(kernel, "header_state"), 0) ? kWrite : kRead;
}

}  // namespace dd::plugin::variables
