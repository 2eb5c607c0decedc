#pragma once
// Which write command carries a variable: every transaction of the write commands whose
// request holds it (a transaction with an INDEX item once for each index value), a command
// of the device's own only for a variable whose handling allows writing. The plan takes a
// transaction without an index first, then the one with the fewest other items to fill
// from the host's current values.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "device/CommandLayouts.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

struct PlannedWrite {
  const CommandSummary* command = nullptr;
  int transaction = 0;
  /// The INDEX item's variable and the value that selects the element; none when the
  /// transaction has no index.
  std::string indexVariable;
  std::optional<Value> index;
  /// The other variables of the request, filled from the host's current values.
  std::vector<std::string> others;
};

struct WritePlan {
  std::optional<PlannedWrite> write;
  /// No write is planned because the device's own commands carry the variable but its
  /// handling does not allow writing it.
  bool readOnly = false;
};

/// Plans the write of `name`. `commandFilter`, when given, limits the commands that may be
/// used (the universal ones for a device of another type).
WritePlan planWrite(CommandLayouts& layouts, std::string_view name,
                    const std::function<bool(const CommandSummary&)>& commandFilter = {});

/// The variables some write command may write, as planWrite would find them.
std::set<std::string, std::less<>> writableVariables(CommandLayouts& layouts);

}  // namespace dd::device
