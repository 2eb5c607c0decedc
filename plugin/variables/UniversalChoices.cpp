#include "variables/UniversalChoices.hpp"

#include "frame/Constant.hpp"
#include "frame/HostLookups.hpp"
#include "hostmodel/Value.hpp"

namespace dd::plugin::variables {
namespace {

/// One step of a chain "IF value >= threshold THEN format ELSE ...".
struct FormatStep {
  Constant threshold;
  std::string_view format;
};

// The steps of sensor_value's display format, top-down as the description lists them.
// There is no step at 1: every value from 0.1 up to 10 gets "6.4f".
constexpr FormatStep kSensorValueFormats[] = {
    {Constant::Integer(10000), "10.2f"}, {Constant::Integer(1000), "10.2f"},
    {Constant::Integer(1000), "7.2f"},  // never chosen: the step before takes every value from 1000
    {Constant::Integer(100), "6.2f"},    {Constant::Integer(10), "6.3f"},
    {Constant::Double(0.1), "6.4f"},     {Constant::Double(0.01), "7.5f"},
    {Constant::Double(0.001), "8.6f"},   {Constant::Double(0.0001), "9.7f"},
    {Constant::Integer(0), "10.8f"},
};
constexpr std::string_view kSensorValueNegativeFormat = "7.4f";

}  // namespace

std::string_view sensorValueDisplayFormat(const KernelPtr& kernel) {
  for (const FormatStep& step : kSensorValueFormats) {
    if (isGreaterOrEqual(readCurrentValue(kernel, "sensor_value"), step.threshold.value())) {
      return step.format;
    }
  }
  return kSensorValueNegativeFormat;
}

}  // namespace dd::plugin::variables
