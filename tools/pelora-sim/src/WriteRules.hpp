#pragma once
// What the simulated transmitter accepts when a host writes: the description's own limits
// (enumeration entries, ranges, index values), and the device's rules beyond them for the
// commands whose answers say more than "too high" or "too low".

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "device/CommandLayouts.hpp"
#include "hart/Frame.hpp"
#include "host/ReferenceHost.hpp"
#include "hostmodel/Value.hpp"

namespace pelora_sim {

/// Response codes the checks answer with.
namespace answer = dd::hart::response_code;

/// A value a host asked the device to store.
struct Change {
  std::string name;
  dd::Value value;
};

/// The current value of a variable on the device.
using CurrentValue = std::function<dd::Value(std::string_view)>;

/// The device's own rules for command `number`, beyond the description: the damping is
/// kept in whole seconds up to 60 (34), the range values must lie within the sensor limits
/// and span at least the minimum span (35), 5 to 20 response preambles (59). May change a
/// value to the nearest the device can keep (and answer kSetToNearest). Answers kSuccess
/// or a response code.
int applyDeviceRules(int number, std::vector<Change>& changes, const CurrentValue& current);

/// The first of `preferred` that the command lists, else kDeviceSpecificError when it
/// lists that, else the first of `preferred`.
int listedCode(const dd::device::CommandSummary& command, std::initializer_list<int> preferred);

}  // namespace pelora_sim
