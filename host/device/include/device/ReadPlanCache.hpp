#pragma once
// Read plans kept for the sets of variables they were made for. Making a plan lays out every
// read transaction under the host's current values, which costs more than a round trip on
// loopback; so a plan is kept with the values its making read (the index that selects an
// array element, a value a conditional layout follows), and used again while every one of
// them is as it was. A changed value makes the plan anew.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/CommandLayouts.hpp"
#include "device/ReadPlan.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

class ReadPlanCache {
 public:
  /// The plan of `names` under the commands `commandFilter` lets through (`filterKey` tells
  /// filters apart): kept from an earlier call with the same names and filter while the
  /// values its making read are as they were, else made now.
  ReadPlan plan(CommandLayouts& layouts, const std::vector<std::string>& names, int filterKey,
                const std::function<bool(const CommandSummary&)>& commandFilter);

  /// How many plans were made so far (not taken from the cache).
  std::size_t made() const noexcept { return made_; }

 private:
  struct Kept {
    std::vector<std::string> names;
    int filterKey = 0;
    ReadPlan plan;
    /// Each value the making read, as it was (none: the host held no value).
    std::vector<std::pair<std::string, std::optional<Value>>> readValues;
  };
  static constexpr std::size_t kKept = 8;

  std::deque<Kept> kept_;
  std::size_t made_ = 0;
};

}  // namespace dd::device
