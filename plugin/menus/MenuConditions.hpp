#pragma once
// The conditions under which menu entries are shown, read from the values the host holds
// at the time of the build.

#include "frame/BuilderTable.hpp"

namespace dd::plugin::menus {

/// Whether the device is of the edition "Dravik RVN 520" (`version` 0) or "Dravane RVN 52"
/// (`version` 1), the two with the Dravik/Dravane unit and buffer validation. Reads
/// `version` twice through the kernel, once for each edition, so every entry that carries
/// this condition asks the host anew.
bool versionIsDravikOrDravane(const KernelPtr& kernel);

}  // namespace dd::plugin::menus
