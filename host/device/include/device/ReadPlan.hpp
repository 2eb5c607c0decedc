#pragma once
// Which transactions read a set of variables, fewest first: every read command's
// transactions carry their reply variables; a transaction whose request selects an element
// by an INDEX item (transaction 1 of command 144) carries any one element, with the index
// set to that element's. The plan covers the set greedily, taking each time the
// transaction that carries the most variables still wanted; among equals, one without an
// index (a fixed-code transaction), then the shorter reply, then the lower command number.

#include <optional>
#include <string>
#include <vector>

#include "device/CommandLayouts.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

struct PlannedRead {
  std::string command;
  int number = 0;
  int transaction = 0;
  /// The INDEX item's variable and the value that selects the element; none when the
  /// transaction has no index.
  std::string indexVariable;
  std::optional<Value> index;
  /// The wanted variables it carries.
  std::vector<std::string> carries;
};

struct ReadPlan {
  std::vector<PlannedRead> reads;
  /// Wanted variables that no read command carries (the host's own, say).
  std::vector<std::string> unreadable;
};

/// Plans reads of `names` (duplicates count once). `commandFilter`, when given, limits the
/// commands that may be used (the universal ones for a device of another type).
ReadPlan planReads(CommandLayouts& layouts, const std::vector<std::string>& names,
                   const std::function<bool(const CommandSummary&)>& commandFilter = {});

/// The variables that some read command carries, in the order the commands list them.
std::vector<std::string> readableVariables(CommandLayouts& layouts);

}  // namespace dd::device
