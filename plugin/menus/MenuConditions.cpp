#include "menus/MenuConditions.hpp"

#include "frame/HostLookups.hpp"
#include "hostmodel/Value.hpp"

namespace dd::plugin::menus {

bool versionIsDravikOrDravane(const KernelPtr& kernel) {
  // Both reads happen whatever the first one gives: the device description compares the
  // two editions as two separate terms.
  const bool dravik = isEqual(readCurrentValue(kernel, "version"), Value::Integer(0));
  const bool dravane = isEqual(readCurrentValue(kernel, "version"), Value::Integer(1));
  return dravik || dravane;
}

}  // namespace dd::plugin::menus
