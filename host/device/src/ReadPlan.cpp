#include "device/ReadPlan.hpp"

#include <algorithm>
#include <set>

#include "hostmodel/Error.hpp"

namespace dd::device {
namespace {

// The class flag of a value the host keeps for itself (placeholders, the response code).
constexpr std::size_t kLocalClass = 12;

struct Candidate {
  PlannedRead read;
  /// Every variable the reply carries (INFO items, which a host does not store, left out).
  std::vector<std::string> replyVariables;
  std::size_t replyBytes = 0;
};

std::vector<std::string> storedVariables(const hart::TransactionLayout& layout) {
  std::vector<std::string> names;
  for (const auto& item : layout.reply) {
    if (item.isConstant() || item.info) continue;
    if (std::find(names.begin(), names.end(), item.name) == names.end()) names.push_back(item.name);
  }
  return names;
}

std::optional<Candidate> candidate(CommandLayouts& layouts, const CommandSummary& command,
                                   int transaction) {
  try {
    const auto layout = layouts.layout(command.name, transaction);
    Candidate result;
    result.read.command = command.name;
    result.read.number = command.number;
    result.read.transaction = transaction;
    result.replyVariables = storedVariables(layout);
    result.replyBytes = hart::wireSize(layout.reply).ok() ? *hart::wireSize(layout.reply) : 0;
    return result;
  } catch (const Error&) {
    return std::nullopt;  // a transaction the description cannot lay out carries nothing
  }
}

// One candidate per element an INDEX item can select, the index set while it is laid out.
void addIndexed(CommandLayouts& layouts, const CommandSummary& command,
                const TransactionSummary& transaction, std::vector<Candidate>& candidates) {
  auto& host = layouts.host();
  const auto indexVariable = host.buildVariableType(transaction.indexVariable);
  const auto& type = indexVariable->type();
  if (!type || !type->indexValues()) return;
  auto& store = host.values();
  const bool had = store.contains(transaction.indexVariable);
  const Value before = store.get(transaction.indexVariable);
  // A copy: laying out builds the index variable again, which replaces its list.
  const std::vector<Value> indexes = type->indexValues()->entries();
  for (const auto& index : indexes) {
    store.set(transaction.indexVariable, index);
    if (auto found = candidate(layouts, command, transaction.number)) {
      found->read.indexVariable = transaction.indexVariable;
      found->read.index = index;
      candidates.push_back(std::move(*found));
    }
  }
  if (had) {
    store.set(transaction.indexVariable, before);
  } else {
    store.erase(transaction.indexVariable);
  }
}

std::vector<Candidate> candidates(CommandLayouts& layouts,
                                  const std::function<bool(const CommandSummary&)>& filter) {
  constexpr int kRead = 0;
  std::vector<Candidate> result;
  for (const auto& command : layouts.commands()) {
    if (command.operation != kRead || (filter && !filter(command))) continue;
    for (const auto& transaction : command.transactions) {
      if (transaction.indexPosition) {
        addIndexed(layouts, command, transaction, result);
      } else if (auto found = candidate(layouts, command, transaction.number)) {
        result.push_back(std::move(*found));
      }
    }
  }
  return result;
}

}  // namespace

ReadPlan planReads(CommandLayouts& layouts, const std::vector<std::string>& names,
                   const std::function<bool(const CommandSummary&)>& commandFilter) {
  std::vector<std::string> wanted;
  for (const auto& name : names) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) wanted.push_back(name);
  }
  auto pool = candidates(layouts, commandFilter);
  ReadPlan plan;
  while (!wanted.empty()) {
    const Candidate* best = nullptr;
    std::vector<std::string> bestCarries;
    for (const auto& c : pool) {
      std::vector<std::string> carries;
      for (const auto& name : wanted) {
        if (std::find(c.replyVariables.begin(), c.replyVariables.end(), name) !=
            c.replyVariables.end()) {
          carries.push_back(name);
        }
      }
      if (carries.empty()) continue;
      const auto better = [&] {
        if (!best) return true;
        if (carries.size() != bestCarries.size()) return carries.size() > bestCarries.size();
        if (c.read.index.has_value() != best->read.index.has_value()) return !c.read.index;
        if (c.replyBytes != best->replyBytes) return c.replyBytes < best->replyBytes;
        return c.read.number < best->read.number;
      };
      if (better()) {
        best = &c;
        bestCarries = std::move(carries);
      }
    }
    if (!best) {
      plan.unreadable = wanted;
      break;
    }
    PlannedRead read = best->read;
    read.carries = bestCarries;
    std::erase_if(wanted, [&](const std::string& name) {
      return std::find(bestCarries.begin(), bestCarries.end(), name) != bestCarries.end();
    });
    plan.reads.push_back(std::move(read));
  }
  return plan;
}

std::vector<std::string> readableVariables(CommandLayouts& layouts) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const auto& c : candidates(layouts, {})) {
    for (const auto& name : c.replyVariables) {
      if (!seen.insert(name).second) continue;
      const auto variable = layouts.host().variable(name);
      const auto& varClass = variable ? variable->varClass() : nullptr;
      if (varClass && varClass->flag(kLocalClass).value_or(false)) continue;
      names.push_back(name);
    }
  }
  return names;
}

}  // namespace dd::device
