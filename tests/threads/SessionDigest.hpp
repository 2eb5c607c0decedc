#pragma once
// A whole session of one host with the component, summed up in text: the eight Init
// operations, every registered item built by its kind, and each method run. Two hosts
// that run it must end with the same digest, whatever else runs beside them.

#include <string>

#include "host/ReferenceHost.hpp"

namespace dd::testing {

/// Runs the session on `host` (made on this thread, not yet initialised) and describes
/// what it built: labels, numbers, entry counts, list sizes, the builtins each method
/// called and how it ended.
std::string runSession(host::ReferenceHost& host);

}  // namespace dd::testing
