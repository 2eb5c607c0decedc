/*
 * Models the measured process and what the transmitter derives from it. ProcessModel::now() gives
 * pH and temperature as sums of sine waves over the seconds since construction or the last
 * restart(), or the fixed 7.0 pH and 25.0 degC when steady. inUnit() turns a reading into one
 * configured unit, and loopCurrent() maps a percent of range onto the loop current.
 */
#include "ProcessModel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelora_sim {
namespace {

constexpr double kNeutralPh = 7.0;
constexpr double kRoomTemperatureC = 25.0;
constexpr double kLowSaturationMa = 3.8;
constexpr double kHighSaturationMa = 20.5;

double wave(double seconds, double period) {
  return std::sin(2.0 * std::numbers::pi * seconds / period);
}

// The electrode's slope in mV per pH at a temperature (Nernst).
double nernstSlope(double temperatureC) {
  // 0.19842 mV per pH per kelvin times the absolute temperature: at 25 degC, 0.19842 * 298.15
  // gives about 59.16 mV per pH.
  return 0.19842 * (temperatureC + 273.15);
}

}  // namespace

ProcessModel::ProcessModel(bool steady)
    : steady_(steady), start_(std::chrono::steady_clock::now()) {}

void ProcessModel::restart() {
  start_ = std::chrono::steady_clock::now();
}

ProcessReading ProcessModel::now() const {
  if (steady_) return {kNeutralPh, kRoomTemperatureC};
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return {kNeutralPh + 0.35 * wave(t, 300.0) + 0.05 * wave(t, 37.0),
          kRoomTemperatureC + 1.5 * wave(t, 900.0)};
}

double inUnit(int unit, const ProcessReading& reading, double lower, double upper) {
  switch (unit) {
    case 36:
      return (kNeutralPh - reading.ph) * nernstSlope(reading.temperatureC);
    case 57:
      return upper == lower ? 0.0 : 100.0 * (reading.ph - lower) / (upper - lower);
    case 32:
      return reading.temperatureC;
    case 33:
      return reading.temperatureC * 9.0 / 5.0 + 32.0;
    default:
      return reading.ph;
  }
}

// For example, 50 % gives 12 mA, not saturated; -5 % gives 3.2 mA, which is limited to 3.8 mA and
// flagged saturated.
LoopCurrent loopCurrent(double percentOfRange) {
  const double ideal = 4.0 + 16.0 * percentOfRange / 100.0;
  const double limited = std::clamp(ideal, kLowSaturationMa, kHighSaturationMa);
  return {limited, limited != ideal};
}

}  // namespace pelora_sim
