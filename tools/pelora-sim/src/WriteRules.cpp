/*
 * Applies the device's own write checks for commands 34, 35 and 59 to the list of pending changes.
 * Each rule reads the changed value from that list; the range rule falls back to the device's
 * current value through the CurrentValue callback, and only the damping rule edits a change.
 */
#include "WriteRules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace pelora_sim {
namespace {

constexpr double kLongestDampingSeconds = 60.0;
constexpr double kFewestPreambles = 5.0;
constexpr double kMostPreambles = 20.0;

double numberOf(const dd::Value& value) {
  return value.number().value_or(std::numeric_limits<double>::quiet_NaN());
}

// The first change with that name wins; an absent name, or a value giving no number, returns
// nullopt so the caller can fall back.
std::optional<double> changed(const std::vector<Change>& changes, std::string_view name) {
  for (const auto& change : changes) {
    if (change.name == name) return change.value.number();
  }
  return std::nullopt;
}

Change* find(std::vector<Change>& changes, std::string_view name) {
  for (auto& change : changes) {
    if (change.name == name) return &change;
  }
  return nullptr;
}

// Without a damping change it passes. NaN or more than 60 is too high and a negative value too
// low. A fraction is rounded: 2.4 is stored as Single 2 and 2.5 as 3, both answered kSetToNearest.
int dampingRule(std::vector<Change>& changes) {
  Change* damping = find(changes, "sensor_damping_value");
  if (!damping) return answer::kSuccess;
  const double seconds = numberOf(damping->value);
  if (std::isnan(seconds) || seconds > kLongestDampingSeconds) return answer::kTooHigh;
  if (seconds < 0.0) return answer::kTooLow;
  const double whole = std::round(seconds);
  if (whole == seconds) return answer::kSuccess;
  damping->value = dd::Value::Single(static_cast<float>(whole));
  return answer::kSetToNearest;
}

// The negated comparisons make a NaN value or limit count as out of range. With limits 0 to 14 and
// span 1, lower 2 and upper 2.5 give kSpanTooSmall; lower -1 and upper 15 give
// kBothRangeValuesOutOfLimits.
int rangeRule(const std::vector<Change>& changes, const CurrentValue& current) {
  const double upper =
      changed(changes, "input_upper_value").value_or(numberOf(current("input_upper_value")));
  const double lower =
      changed(changes, "input_lower_value").value_or(numberOf(current("input_lower_value")));
  const double sensorUpper = numberOf(current("sensor_upper_limit"));
  const double sensorLower = numberOf(current("sensor_lower_limit"));
  const bool lowerTooHigh = !(lower <= sensorUpper);
  const bool lowerTooLow = !(lower >= sensorLower);
  const bool upperTooHigh = !(upper <= sensorUpper);
  const bool upperTooLow = !(upper >= sensorLower);
  if ((lowerTooHigh || lowerTooLow) && (upperTooHigh || upperTooLow)) {
    return answer::kBothRangeValuesOutOfLimits;
  }
  if (lowerTooHigh) return answer::kLowerRangeTooHigh;
  if (lowerTooLow) return answer::kLowerRangeTooLow;
  if (upperTooHigh) return answer::kUpperRangeTooHigh;
  if (upperTooLow) return answer::kUpperRangeTooLow;
  // A reversed range is allowed (a falling output); only its width counts.
  if (std::abs(upper - lower) < numberOf(current("sensor_minimum_span"))) {
    return answer::kSpanTooSmall;
  }
  return answer::kSuccess;
}

int preambleRule(const std::vector<Change>& changes) {
  const auto preambles = changed(changes, "response_preambles");
  if (!preambles) return answer::kSuccess;
  // 5 to 20 inclusive, with no rounding, so 5.5 passes.
  if (*preambles > kMostPreambles) return answer::kTooHigh;
  if (*preambles < kFewestPreambles) return answer::kTooLow;
  return answer::kSuccess;
}

}  // namespace

int applyDeviceRules(int number, std::vector<Change>& changes, const CurrentValue& current) {
  switch (number) {
    case 34:
      return dampingRule(changes);
    case 35:
      return rangeRule(changes, current);
    case 59:
      return preambleRule(changes);
    default:
      return answer::kSuccess;
  }
}

// preferred must not be empty, since the last fallback dereferences its first element.
int listedCode(const dd::device::CommandSummary& command, std::initializer_list<int> preferred) {
  for (const int code : preferred) {
    if (command.responseCode(code)) return code;
  }
  if (command.responseCode(answer::kDeviceSpecificError)) return answer::kDeviceSpecificError;
  return *preferred.begin();
}

}  // namespace pelora_sim
