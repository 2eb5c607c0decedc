#pragma once
// The simulated transmitter's variables after it leaves the factory: one row per variable,
// with whether the device keeps it over a power cycle (configuration) or makes it anew
// (volatile). Identity values that the description fixes (manufacturer, device type) are
// read from the description instead and are not in this table.

#include <span>
#include <string_view>
#include <variant>

namespace pelora_sim {

enum class Keep : bool { Volatile, Configuration };

struct Text {
  std::string_view text;
};
using DefaultValue = std::variant<long long, double, Text>;

struct DefaultRow {
  std::string_view name;
  DefaultValue value;
  Keep keep;
};

/// Every variable the device answers with, apart from manufacturer_id, device_type and
/// device_id.
std::span<const DefaultRow> deviceDefaults() noexcept;

/// The row of `name`, or nullptr.
const DefaultRow* defaultRow(std::string_view name) noexcept;

}  // namespace pelora_sim
