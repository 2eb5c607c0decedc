#include "LayoutCache.hpp"

#include <algorithm>

#include "host/ValueStore.hpp"

namespace pelora_sim {
namespace {

std::optional<dd::Value> heldValue(const dd::host::ValueStore& store, const std::string& name) {
  // Looked up in the entries: a plain get() would note a missing value as wanted.
  const auto& entries = store.entries();
  const auto found = entries.find(name);
  if (found == entries.end()) return std::nullopt;
  return found->second;
}

}  // namespace

const dd::hart::TransactionLayout& LayoutCache::layout(dd::device::CommandLayouts& layouts,
                                                       const dd::device::CommandSummary& command,
                                                       int transaction) {
  auto& store = layouts.host().values();
  const auto key = std::make_pair(command.number, transaction);
  if (const auto found = kept_.find(key); found != kept_.end()) {
    const auto& reads = found->second.readValues;
    if (std::all_of(reads.begin(), reads.end(), [&](const auto& read) {
          return heldValue(store, read.first) == read.second;
        })) {
      return found->second.layout;
    }
  }
  ++made_;
  // While something else notes what is read, the layout is made but not kept: the reads
  // noted are that one's.
  if (store.notingReads()) {
    unkept_ = layouts.layout(command.name, transaction);
    return unkept_;
  }
  store.startNotingReads();
  Kept made;
  try {
    made.layout = layouts.layout(command.name, transaction);
  } catch (...) {
    store.takeNotedReads();
    throw;
  }
  for (const auto& name : store.takeNotedReads()) {
    made.readValues.emplace_back(name, heldValue(store, name));
  }
  return (kept_[key] = std::move(made)).layout;
}

}  // namespace pelora_sim
