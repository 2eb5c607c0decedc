#pragma once
// Every transaction of the commands that do one thing (read, write), each laid out under the
// host's current values; a transaction whose request selects an element by an INDEX item
// once for each index value, with the host's index set to it meanwhile and put back after.
// The read plan, the write plan and the views that list what can be read or written walk
// the commands this one way.

#include <functional>
#include <optional>
#include <string>

#include "device/CommandLayouts.hpp"
#include "hart/Layout.hpp"
#include "host/ValueStore.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

/// The host's value of one variable, put back as it was when the guard goes.
class ValueGuard {
 public:
  explicit ValueGuard(host::ValueStore& store) : store_(store) {}
  ValueGuard(const ValueGuard&) = delete;
  ValueGuard& operator=(const ValueGuard&) = delete;
  ~ValueGuard();

  /// Sets `name` to `value`; the first call notes what to put back.
  void set(const std::string& name, const Value& value);

 private:
  host::ValueStore& store_;
  std::string name_;
  std::optional<Value> before_;
};

/// One transaction laid out, under one value of its INDEX item when it has one.
struct LaidOutTransaction {
  const CommandSummary& command;
  int transaction = 0;
  /// The INDEX item's variable and the value that selects the element; empty and none for
  /// a transaction without an index.
  std::string indexVariable;
  std::optional<Value> index;
  const hart::TransactionLayout& layout;
};

/// Hands `visit` every transaction of the commands of `operation` that `filter` (when given)
/// lets through. A transaction the current values cannot lay out carries nothing and is
/// skipped.
void forEachTransaction(CommandLayouts& layouts, hart::Operation operation,
                        const std::function<bool(const CommandSummary&)>& filter,
                        const std::function<void(const LaidOutTransaction&)>& visit);

}  // namespace dd::device
