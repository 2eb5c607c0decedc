/*
 * Chooses the read commands that cover a set of variables. Every read transaction that passes the
 * filter becomes a candidate, noting the stored variables its reply carries and the reply's size.
 * The planner then greedily takes the candidate that carries the most still-wanted names until all
 * are covered or none carries the rest. readableVariables lists every non-local variable that some
 * read transaction returns.
 */
#include "device/ReadPlan.hpp"

#include <algorithm>
#include <set>

#include "device/CommandTransactions.hpp"
#include "device/VariableClasses.hpp"
#include "hostmodel/Error.hpp"

namespace dd::device {
namespace {

struct Candidate {
  PlannedRead read;
  /// Every variable the reply carries (INFO items, which a host does not store, left out).
  std::vector<std::string> replyVariables;
  std::size_t replyBytes = 0;
};

// Skips constants and INFO items and keeps each name once, in reply order.
std::vector<std::string> storedVariables(const hart::TransactionLayout& layout) {
  std::vector<std::string> names;
  for (const auto& item : layout.reply) {
    if (item.isConstant() || item.info) continue;
    if (std::find(names.begin(), names.end(), item.name) == names.end()) names.push_back(item.name);
  }
  return names;
}

Candidate candidateOf(const LaidOutTransaction& laidOut) {
  Candidate result;
  result.read.command = laidOut.command.name;
  result.read.number = laidOut.command.number;
  result.read.transaction = laidOut.transaction;
  result.read.indexVariable = laidOut.indexVariable;
  result.read.index = laidOut.index;
  result.replyVariables = storedVariables(laidOut.layout);
  const auto bytes = hart::wireSize(laidOut.layout.reply);
  // A reply whose size cannot be computed counts as 0 bytes and so wins size ties.
  result.replyBytes = bytes.ok() ? *bytes : 0;
  return result;
}

std::vector<Candidate> candidates(CommandLayouts& layouts,
                                  const std::function<bool(const CommandSummary&)>& filter) {
  std::vector<Candidate> result;
  forEachTransaction(
      layouts, hart::Operation::kRead, filter,
      [&](const LaidOutTransaction& laidOut) { result.push_back(candidateOf(laidOut)); });
  return result;
}

}  // namespace

ReadPlan planReads(CommandLayouts& layouts, const std::vector<std::string>& names,
                   const std::function<bool(const CommandSummary&)>& commandFilter) {
  std::vector<std::string> wanted;
  for (const auto& name : names) {
    // Duplicate names are dropped, keeping first-seen order.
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
      // Ranks more carried names first, then an unindexed read over an indexed one, then the
      // smaller reply, then the lower command number. Two candidates carrying two names each, one
      // needing an index, leave the unindexed one best.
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
    // When nothing carries any remaining name, those names become unreadable and the reads chosen
    // so far stay in the plan.
    if (!best) {
      plan.unreadable = wanted;
      break;
    }
    PlannedRead read = best->read;
    read.carries = bestCarries;
    // Each pass removes at least one name, so the loop ends; a candidate already taken carries
    // nothing still wanted and is skipped afterwards.
    std::erase_if(wanted, [&](const std::string& name) {
      return std::find(bestCarries.begin(), bestCarries.end(), name) != bestCarries.end();
    });
    plan.reads.push_back(std::move(read));
  }
  return plan;
}

// Uses every read transaction with no command filter, keeps each name once in first-seen order,
// and leaves out local-class variables.
std::vector<std::string> readableVariables(CommandLayouts& layouts) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const auto& c : candidates(layouts, {})) {
    for (const auto& name : c.replyVariables) {
      if (!seen.insert(name).second) continue;
      if (hasClass(layouts.host(), name, kLocalClass)) continue;
      names.push_back(name);
    }
  }
  return names;
}

}  // namespace dd::device
