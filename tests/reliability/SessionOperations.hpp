#pragma once
// The operations of a host session after Init, as the fault sweep runs them one by one: the
// lookups a host prepares, a build of every registered item by its kind, and each method
// run with and without an abort.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/ReferenceHost.hpp"
#include "hostmodel/Error.hpp"

namespace dd::testing {

/// How one run of an operation ended.
struct OperationResult {
  /// The error that ended it; nothing when it completed.
  std::optional<Error> error;
  /// What it left, when it completed: the built item's summary, or a method run's builtins
  /// (object serials renumbered).
  std::vector<std::string> summary;
};

struct SessionOperation {
  /// "build variable units_code", "run perform_master_reset, aborted into ...".
  std::string label;
  /// Runs the operation on the host. Errors of other types pass through, and so do those a
  /// method run raises instead of answering them in its result.
  std::function<OperationResult(host::ReferenceHost&)> run;
  /// Whether the operation changes the host's current values (method runs save values).
  bool changesValues = false;
  /// The kind of the item a build builds; nothing for other operations.
  std::optional<std::int32_t> builtKind = std::nullopt;
};

/// prepareLookups.
SessionOperation preparingLookups();

/// One build per registered item, in registration order, each by its kind's build helper.
std::vector<SessionOperation> itemBuilds(host::ReferenceHost& host);

/// Each registered method run as a host starts it, then run again with the first abort
/// check answering 1 and the next method (in registration order) as the abort list.
std::vector<SessionOperation> methodRuns(host::ReferenceHost& host);

}  // namespace dd::testing
