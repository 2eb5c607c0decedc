/*
 * Chooses which variables make up a device configuration and in what order they are written.
 * configurationVariables keeps names that are both readable and writable, dropping host-local ones
 * and dynamic ones other than units. writtenBefore lists for each name what must be written first:
 * its unit, any listed variable read while the host builds it, and for write_protect every other
 * name. writeOrder turns those lists into one sequence.
 */
#include "device/Configuration.hpp"

#include <algorithm>

#include "device/ReadPlan.hpp"
#include "device/UnitRelations.hpp"
#include "device/VariableClasses.hpp"
#include "device/WritePlan.hpp"

namespace dd::device {
namespace {

// Once set, the device takes no more writes: it goes last.
constexpr std::string_view kWriteProtect = "write_protect";

}  // namespace

std::vector<std::string> configurationVariables(CommandLayouts& layouts) {
  auto& host = layouts.host();
  const auto writable = writableVariables(layouts);
  std::set<std::string, std::less<>> units;
  // The names serving as some member's unit, gathered so a dynamic unit is still kept.
  for (const auto& [member, unit] : unitVariables(host)) units.insert(unit);
  std::vector<std::string> names;
  for (const auto& name : readableVariables(layouts)) {
    if (!writable.contains(name) || hasClass(host, name, kLocalClass)) continue;
    // A unit is kept whatever its class: the values expressed in it mean nothing without it.
    if (hasClass(host, name, kDynamicClass) && !units.contains(name)) continue;
    names.push_back(name);
  }
  return names;
}

std::map<std::string, std::set<std::string>, std::less<>> writtenBefore(
    host::ReferenceHost& host, const std::vector<std::string>& names) {
  const std::set<std::string, std::less<>> wanted(names.begin(), names.end());
  const auto units = unitVariables(host);
  std::map<std::string, std::set<std::string>, std::less<>> before;
  for (const auto& name : names) {
    // before[name] makes an entry for every name, even one with no needs.
    auto& needs = before[name];
    if (const auto unit = units.find(name); unit != units.end() && wanted.contains(unit->second)) {
      needs.insert(unit->second);
    }
    auto& store = host.values();
    // Reads noted between start and take are what the description consults to build name; on a
    // throw the notes are still taken so noting stops before rethrowing.
    store.startNotingReads();
    try {
      host.buildVariable(name);
    } catch (...) {
      store.takeNotedReads();
      throw;
    }
    for (const auto& read : store.takeNotedReads()) {
      if (read != name && wanted.contains(read)) needs.insert(read);
    }
    if (name == kWriteProtect) {
      for (const auto& other : names) {
        if (other != name) needs.insert(other);
      }
    }
  }
  // Nothing is written after write protection.
  if (wanted.contains(kWriteProtect)) {
    // write_protect needs every other name, so removing it from the others' lists keeps it from
    // forming circles.
    for (auto& [name, needs] : before) needs.erase(std::string(kWriteProtect));
  }
  return before;
}

std::vector<std::string> writeOrder(
    const std::vector<std::string>& names,
    const std::map<std::string, std::set<std::string>, std::less<>>& before) {
  std::vector<std::string> order;
  std::set<std::string, std::less<>> placed;
  std::vector<std::string> waiting = names;
  while (!waiting.empty()) {
    // The first waiting variable whose needs are all placed; in a circle, the first one.
    auto ready = std::find_if(waiting.begin(), waiting.end(), [&](const std::string& name) {
      const auto found = before.find(name);
      if (found == before.end()) return true;
      // A need outside the waiting list counts as met, so names not being written never block.
      return std::all_of(found->second.begin(), found->second.end(), [&](const std::string& need) {
        return placed.contains(need) ||
               std::find(waiting.begin(), waiting.end(), need) == waiting.end();
      });
    });
    // With a needs b and b needs a, neither is ready; a, first in the list, is placed, then b.
    if (ready == waiting.end()) ready = waiting.begin();
    placed.insert(*ready);
    order.push_back(*ready);
    waiting.erase(ready);
  }
  return order;
}

}  // namespace dd::device
