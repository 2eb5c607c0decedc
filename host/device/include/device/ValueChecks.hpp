#pragma once
// Whether a variable takes a value, judged by the variable as the description builds it
// under the host's current values (so a range that depends on a unit follows that unit):
// an entry of its enumeration, defined bits of a bit-enumeration, an index of its array,
// a day of the calendar for a date, inside one of its range pairs. A host checks before it
// sends; a device checks what it receives.

#include <optional>
#include <string>
#include <string_view>

#include "device/CommandLayouts.hpp"

#include "host/ReferenceHost.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

struct ValueCheck {
  /// The response code a device answers for it: 0 accepted, 2 invalid selection, 3 too
  /// high, 4 too low.
  int code = 0;
  /// Why not, with the limits: "17 is above the range -2 to 16", "60 is not one of 59, 36,
  /// 57, 32, 33". Empty when accepted.
  std::string reason;

  bool accepted() const noexcept { return code == 0; }
};

/// Builds `name` and checks `value` against it. An enumeration that offers no entry under
/// the current values refuses every value, unless `heldValue`: a value a device already
/// holds is not judged by choices the description does not give.
ValueCheck checkValue(host::ReferenceHost& host, std::string_view name, const Value& value,
                      bool heldValue = false);

/// Why `value` does not fit the variable's item on the wire (a text longer than its size, a
/// number its integer cannot hold), or nothing when it fits.
std::optional<std::string> wireMisfit(CommandLayouts& layouts, std::string_view name,
                                      const Value& value);

}  // namespace dd::device
