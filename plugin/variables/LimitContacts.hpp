#pragma once
// The five limit contacts. Each has a switch, a unit variable and three thresholds (alarm,
// switch-off, switch-on); the five differ only in their names and the label of their unit
// variable. A threshold's range follows the unit its contact's unit variable holds when
// the threshold is built.

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/HostLookups.hpp"
#include "frame/ItemBuilders.hpp"
#include "variables/DeviceConditions.hpp"
#include "variables/DeviceEntries.hpp"
#include "variables/VariableEngine.hpp"

namespace dd::plugin::variables {

/// The variable names of one limit contact, and the label of its unit variable.
struct LimitContact {
  std::string_view contact;
  std::string_view unit;
  std::string_view unitLabel;
  std::string_view alarmThreshold;
  std::string_view offThreshold;
  std::string_view onThreshold;
};

// clang-format off
inline constexpr std::array<LimitContact, 5> kLimitContacts = {{
    {"lc1", "unitLC1", "Unit LC1|de|Einheit Grenzwert 1", "lc1AlarmThreshold", "lc1OffThreshold", "lc1OnThreshold"},
    {"lc2", "unitLC2", "Unit LC2|de|Einheit Grenzwert 2", "lc2AlarmThreshold", "lc2OffThreshold", "lc2OnThreshold"},
    {"lc3", "unitLC3", "Unit LC3|de|Einheit Grenzwert 3", "lc3AlarmThreshold", "lc3OffThreshold", "lc3OnThreshold"},
    {"lc4", "unitLC4", "Unit LC4|de|Einheit Grenzwert 4", "lc4AlarmThreshold", "lc4OffThreshold", "lc4OnThreshold"},
    {"lc5", "unitLC5", "Unit LC5|de|Einheit Grenzwert 5", "lc5AlarmThreshold", "lc5OffThreshold", "lc5OnThreshold"},
}};
// clang-format on

inline constexpr std::string_view kAlarmThresholdLabel = "Alarm threshold|de|Alarmschwelle";
inline constexpr std::string_view kOffThresholdLabel = "Switch off point|de|Ausschaltpunkt";
inline constexpr std::string_view kOnThresholdLabel = "Switch on point|de|Einschaltpunkt";

/// The switch of every contact: all five carry the same label.
inline constexpr VarStep kLimitSwitch[] = {
    Label{"Limit switch|de|Grenzwertgeber"},
    Class{VarClass::kDeviceSpecific},
    Handling{kReadWrite},
    Enumerated{1, 1},
    Entries{kOffOn},
};

/// A threshold's lower bound by the unit of contact `Contact` (index into kLimitContacts),
/// read anew.
template <std::size_t Contact>
Constant thresholdMinimum(const KernelPtr& kernel) {
  return thresholdMinimumFor(readCurrentValue(kernel, kLimitContacts[Contact].unit));
}

/// A threshold's upper bound by the unit of contact `Contact`, read anew.
template <std::size_t Contact>
Constant thresholdMaximum(const KernelPtr& kernel) {
  return thresholdMaximumFor(readCurrentValue(kernel, kLimitContacts[Contact].unit));
}

/// The steps of a threshold of contact `Contact`: pair 0 follows the contact's unit, and
/// the range count stays 0.
template <std::size_t Contact>
constexpr std::array<VarStep, 8> thresholdSteps(std::string_view label) {
  return {{
      Label{label},
      Class{VarClass::kDeviceSpecific},
      Handling{kReadWrite},
      Arithmetic{TypeCode::Float},
      DisplayFormat{"6.2f"},
      EditFormat{"5.2f"},
      MinFn{0, &thresholdMinimum<Contact>},
      MaxFn{0, &thresholdMaximum<Contact>},
  }};
}

/// The step tables and builder rows of contact `Contact`.
template <std::size_t Contact>
struct LimitContactVariables {
  static constexpr const LimitContact& kNames = kLimitContacts[Contact];

  // clang-format off
  static constexpr VarStep kUnit[] = {
      Label{kNames.unitLabel},
      Class{VarClass::kDeviceSpecific},
      Handling{kRead},
      Enumerated{1, UnitCode::kPh},
      CopiedEntries{"units_code", kProcessUnits},
  };
  // clang-format on
  static constexpr auto kAlarmThreshold = thresholdSteps<Contact>(kAlarmThresholdLabel);
  static constexpr auto kOffThreshold = thresholdSteps<Contact>(kOffThresholdLabel);
  static constexpr auto kOnThreshold = thresholdSteps<Contact>(kOnThresholdLabel);

  static constexpr std::array<NamedBuilder<VariableBuilder>, 5> kRows = {{
      {kNames.contact, {&buildFromSteps<kLimitSwitch>}},
      {kNames.unit, {&buildFromSteps<kUnit>}},
      {kNames.alarmThreshold, {&buildFromSteps<kAlarmThreshold>}},
      {kNames.offThreshold, {&buildFromSteps<kOffThreshold>}},
      {kNames.onThreshold, {&buildFromSteps<kOnThreshold>}},
  }};
};

}  // namespace dd::plugin::variables
