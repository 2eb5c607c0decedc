#pragma once
// The process the simulated transmitter measures: a pH value and a temperature that move
// slowly around 7 pH and 25 degC, and what the transmitter derives from them in the units
// it is configured for.

#include <chrono>

namespace pelora_sim {

struct ProcessReading {
  double ph;
  double temperatureC;
};

class ProcessModel {
 public:
  /// A steady process keeps 7.00 pH and 25.0 degC, for tests that compare values.
  explicit ProcessModel(bool steady);

  /// Starts the process clock again (power-up).
  void restart();
  ProcessReading now() const;

 private:
  bool steady_;
  std::chrono::steady_clock::time_point start_;
};

/// The reading in a unit of the device's unit lists (59 pH, 36 mV, 57 % of the pH range
/// `lower`..`upper`, 32 degC, 33 degF); other units read as pH.
double inUnit(int unit, const ProcessReading& reading, double lower, double upper);

/// The loop current for a percent of range, 4..20 mA, limited to 3.8..20.5 mA.
struct LoopCurrent {
  double milliamperes;
  bool saturated;
};
LoopCurrent loopCurrent(double percentOfRange);

}  // namespace pelora_sim
