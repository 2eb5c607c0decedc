#include "device/ReadPlanCache.hpp"

#include <algorithm>

namespace dd::device {
namespace {

std::optional<Value> heldValue(const host::ValueStore& store, const std::string& name) {
  // Looked up in the entries: a plain get() would note a missing value as wanted.
  const auto& entries = store.entries();
  const auto found = entries.find(name);
  if (found == entries.end()) return std::nullopt;
  return found->second;
}

}  // namespace

ReadPlan ReadPlanCache::plan(CommandLayouts& layouts, const std::vector<std::string>& names,
                             int filterKey,
                             const std::function<bool(const CommandSummary&)>& commandFilter) {
  auto& store = layouts.host().values();
  const auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
    return k.filterKey == filterKey && k.names == names;
  });
  if (kept != kept_.end()) {
    const bool same =
        std::all_of(kept->readValues.begin(), kept->readValues.end(),
                    [&](const auto& read) { return heldValue(store, read.first) == read.second; });
    if (same) return kept->plan;
    kept_.erase(kept);
  }
  // While something else notes what is read, the plan is made but not kept: the reads
  // noted are that one's.
  if (store.notingReads()) {
    ++made_;
    return planReads(layouts, names, commandFilter);
  }
  store.startNotingReads();
  Kept made{names, filterKey, {}, {}};
  try {
    made.plan = planReads(layouts, names, commandFilter);
  } catch (...) {
    store.takeNotedReads();
    throw;
  }
  ++made_;
  for (const auto& name : store.takeNotedReads()) {
    made.readValues.emplace_back(name, heldValue(store, name));
  }
  kept_.push_front(std::move(made));
  if (kept_.size() > kKept) kept_.pop_back();
  return kept_.front().plan;
}

}  // namespace dd::device
