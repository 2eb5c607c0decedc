#pragma once
// The creatable classes of the reference host, as the plug-in creates them by class name.

#include <memory>

#include "host/CallRecorder.hpp"
#include "host/ValueStore.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::host {

/// A class table with one factory per host interface that has a class name
/// ("ZELHartTypes.DDItemId", ...). Every object it makes is bound to `recorder` (which
/// records the creation) and, for variables, reads its value from `values`.
std::shared_ptr<rt::HostClassTable> makeHostClasses(std::shared_ptr<CallRecorder> recorder,
                                                    std::shared_ptr<ValueStore> values);

}  // namespace dd::host
