#pragma once
// The layouts the simulated device answers by. Laying out a transaction builds its command
// again through the component, which costs more than all the rest of an answer; yet a layout
// follows the host's values only where an item does (the element an index selects). So each
// layout is kept with the values its making read, and used again while every one of them is
// as it was; a changed value lays the transaction out anew.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/CommandLayouts.hpp"
#include "hart/Layout.hpp"
#include "hostmodel/Value.hpp"

namespace pelora_sim {

class LayoutCache {
 public:
  /// The layout of `command`'s transaction `transaction` under the host's current values, as
  /// CommandLayouts::layout() makes it (and raising what it raises). Valid until the next
  /// call.
  const dd::hart::TransactionLayout& layout(dd::device::CommandLayouts& layouts,
                                            const dd::device::CommandSummary& command,
                                            int transaction);

  /// How many layouts were made so far (not taken from the cache).
  std::size_t made() const noexcept { return made_; }

 private:
  struct Kept {
    dd::hart::TransactionLayout layout;
    /// Each value the making read, as it was (none: the host held no value).
    std::vector<std::pair<std::string, std::optional<dd::Value>>> readValues;
  };

  // By command number and transaction.
  std::map<std::pair<int, int>, Kept> kept_;
  // A layout made while something else noted the values read: not kept.
  dd::hart::TransactionLayout unkept_;
  std::size_t made_ = 0;
};

}  // namespace pelora_sim
