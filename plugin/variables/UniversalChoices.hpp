#pragma once
// Attributes of universal variables that follow the values the host holds now.

#include <string_view>

#include "frame/BuilderTable.hpp"

namespace dd::plugin::variables {

/// The display format of sensor_value, chosen by its own current value: the first step
/// whose threshold the value reaches, "7.4f" for negative values. The value is read through
/// the kernel anew for every step tried; a value that compares with no number (Null) takes
/// the negative format.
std::string_view sensorValueDisplayFormat(const KernelPtr& kernel);

}  // namespace dd::plugin::variables
