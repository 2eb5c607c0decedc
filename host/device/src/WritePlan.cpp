/*
 * Works out how one variable can be written, and which variables can be written at all, by walking
 * each write transaction's request layout. planWrite keeps the most suitable transaction that
 * carries the variable. writableVariables collects the request items that mayWrite allows.
 */
#include "device/WritePlan.hpp"

#include <algorithm>

#include "device/CommandTransactions.hpp"

namespace dd::device {
namespace {

// HART keeps 128..253 for a device's own commands; what they may write is the
// description's handling of each variable.
constexpr int kFirstDeviceSpecificCommand = 128;

// Commands below 128 always allow writing. Device-specific commands follow the variable's write
// handling, and a variable with no stated handling counts as writable.
bool mayWrite(CommandLayouts& layouts, const CommandSummary& command, const std::string& name) {
  if (command.number < kFirstDeviceSpecificCommand) return true;
  return layouts.host().buildVariable(name)->handling(host::Variable::kWrite).value_or(true);
}

}  // namespace

WritePlan planWrite(CommandLayouts& layouts, std::string_view name,
                    const std::function<bool(const CommandSummary&)>& commandFilter) {
  WritePlan plan;
  auto& best = plan.write;
  forEachTransaction(
      layouts, hart::Operation::kWrite, commandFilter, [&](const LaidOutTransaction& laidOut) {
        const auto& request = laidOut.layout.request;
        // Only a request item with this name that is not marked info counts as carrying the
        // variable.
        const bool carries = std::any_of(request.begin(), request.end(), [&](const auto& item) {
          return item.name == name && !item.info;
        });
        if (!carries) return;
        if (!mayWrite(layouts, laidOut.command, std::string(name))) {
          // The variable is carried here but may not be written this way.
          plan.readOnly = true;
          return;
        }
        PlannedWrite write{
            &laidOut.command, laidOut.transaction, laidOut.indexVariable, laidOut.index, {}};
        for (const auto& item : request) {
          if (!item.isConstant() && item.name != name && item.name != laidOut.indexVariable) {
            write.others.push_back(item.name);
          }
        }
        // A transaction without an index beats one with an index. Between equals, fewer other
        // request variables wins; a tie keeps the earlier one.
        const bool better = !best || (write.index.has_value() != best->index.has_value()
                                          ? !write.index
                                          : write.others.size() < best->others.size());
        if (better) best = std::move(write);
      });
  // Any usable write overrides a read-only mark left by another transaction.
  if (best) plan.readOnly = false;
  return plan;
}

std::set<std::string, std::less<>> writableVariables(CommandLayouts& layouts) {
  std::set<std::string, std::less<>> names;
  forEachTransaction(layouts, hart::Operation::kWrite, {}, [&](const LaidOutTransaction& laidOut) {
    for (const auto& item : laidOut.layout.request) {
      if (item.isConstant() || item.info) continue;
      if (mayWrite(layouts, laidOut.command, item.name)) names.insert(item.name);
    }
  });
  return names;
}

}  // namespace dd::device
