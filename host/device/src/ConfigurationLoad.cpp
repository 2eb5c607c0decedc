/*
 * Plans writing a set of settings to a device, carries the plan out and names what to read back
 * afterwards. planLoad checks each value with all settings in place, orders names with
 * writtenBefore and writeOrder, and groups them into steps, one per write transaction. carryOut
 * sends the steps in order and stops at the first not written; readBackVariables lists what the
 * sent steps may have changed. planLoad leaves the host's values as it found them, while carryOut
 * keeps the values of written steps in the store.
 */
#include "device/ConfigurationLoad.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "device/Configuration.hpp"
#include "device/ValueChecks.hpp"
#include "device/WireValues.hpp"

namespace dd::device {
namespace {

// Puts the host's values back as they were when it goes.
class StoreSnapshot {
 public:
  // The entries are copied at construction; the destructor clears the store first, so values added
  // while planning are removed as well.
  explicit StoreSnapshot(host::ValueStore& store) : store_(store), saved_(store.entries()) {}
  StoreSnapshot(const StoreSnapshot&) = delete;
  StoreSnapshot& operator=(const StoreSnapshot&) = delete;
  ~StoreSnapshot() {
    store_.clear();
    for (const auto& [name, value] : saved_) store_.set(name, value);
  }

 private:
  host::ValueStore& store_;
  host::ValueStore::Entries saved_;
};

// Two absent indexes match; present ones compare as the wire carries them.
bool sameIndex(const std::optional<Value>& a, const std::optional<Value>& b) {
  return a.has_value() == b.has_value() && (!a || sameValue(*a, *b));
}

bool sameTransaction(const PlannedWrite& a, const PlannedWrite& b) {
  return a.command == b.command && a.transaction == b.transaction &&
         a.indexVariable == b.indexVariable && sameIndex(a.index, b.index);
}

}  // namespace

bool replyAccepted(const CommandReply& reply) {
  if (reply.status.communicationError || reply.statusOnly) return false;
  // With a table entry, warnings accept and error types refuse; without one, only response code 0
  // counts as accepted.
  if (reply.responseCode) return !isError(reply.responseCode->type);
  return reply.status.responseCode == 0;
}

LoadPlan planLoad(DeviceSession& session, const std::vector<Setting>& settings) {
  auto& host = session.host();
  auto& layouts = session.layouts();
  const StoreSnapshot snapshot(host.values());
  LoadPlan plan;

  // Each value is judged under the values the load leaves behind, as the device judges it
  // once those written before it are in place.
  std::vector<std::string> names;
  std::map<std::string, Value, std::less<>> valueOf;
  for (const auto& setting : settings) {
    if (!host.variable(setting.name)) {
      plan.refused.push_back({setting.name, 0, "there is no such variable"});
      continue;
    }
    // For a name given twice, the first value is the one checked and written, while the store ends
    // with the last.
    if (valueOf.emplace(setting.name, setting.value).second) names.push_back(setting.name);
    host.values().set(setting.name, setting.value);
  }
  for (const auto& name : names) {
    const Value& value = valueOf.at(name);
    if (const auto check = checkValue(host, name, value); !check.accepted()) {
      plan.refused.push_back({name, check.code, check.reason});
    } else if (const auto misfit = wireMisfit(layouts, name, value)) {
      plan.refused.push_back({name, 0, *misfit});
    }
  }

  plan.writtenBefore = writtenBefore(host, names);
  const auto& before = plan.writtenBefore;
  std::map<std::string, std::size_t, std::less<>> stepOf;
  // planWrite may use only the commands this session allows.
  const auto allowed = [&session](const CommandSummary& command) {
    return session.allowed(command);
  };
  for (const auto& name : writeOrder(names, before)) {
    const auto write = planWrite(layouts, name, allowed);
    if (!write.write) {
      plan.refused.push_back({name, 0,
                              write.readOnly ? "read-only: its handling does not allow writing it"
                                             : "no write command carries it"});
      continue;
    }
    // A transaction planned already takes this value too, unless something this value
    // needs is written by a later one.
    std::size_t latestNeed = 0;
    // latestNeed is the highest step holding a name this one needs.
    if (const auto needs = before.find(name); needs != before.end()) {
      for (const auto& need : needs->second) {
        if (const auto step = stepOf.find(need); step != stepOf.end()) {
          latestNeed = std::max(latestNeed, step->second);
        }
      }
    }
    auto joined = std::find_if(plan.steps.begin(), plan.steps.end(), [&](const LoadStep& step) {
      return sameTransaction(step.write, *write.write);
    });
    // A matching step before latestNeed would send this value ahead of what it needs: with a need
    // in step 2, a match at step 0 is passed over and a new step is appended.
    if (joined != plan.steps.end() &&
        static_cast<std::size_t>(joined - plan.steps.begin()) < latestNeed) {
      joined = plan.steps.end();
    }
    if (joined == plan.steps.end()) {
      plan.steps.push_back({*write.write, {}});
      joined = plan.steps.end() - 1;
    }
    joined->settings.push_back({name, valueOf.at(name)});
    // Recorded so later names that need this one know its step.
    stepOf[name] = static_cast<std::size_t>(joined - plan.steps.begin());
  }
  return plan;
}

// Once a step fails, every later step gets a default StepResult and is not sent; progress gets
// each step's index just before it is tried.
std::vector<StepResult> carryOut(DeviceSession& session, const LoadPlan& plan,
                                 const std::function<void(std::size_t)>& progress) {
  auto& store = session.host().values();
  std::vector<StepResult> results;
  bool stopped = false;
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    StepResult result;
    if (stopped) {
      results.push_back(std::move(result));
      continue;
    }
    if (progress) progress(i);
    const LoadStep& step = plan.steps[i];
    const auto& write = step.write;
    // What the host held, put back unless the device takes the values.
    std::vector<std::pair<std::string, std::optional<Value>>> held;
    for (const auto& setting : step.settings) {
      held.emplace_back(setting.name, store.contains(setting.name)
                                          ? std::optional<Value>(store.get(setting.name))
                                          : std::nullopt);
    }
    const auto putInPlace = [&] {
      if (write.index) store.set(write.indexVariable, *write.index);
      for (const auto& setting : step.settings) store.set(setting.name, setting.value);
    };
    bool sent = false;
    try {
      std::vector<std::string> unknown;
      for (const auto& other : write.others) {
        if (!store.contains(other)) unknown.push_back(other);
      }
      // Other request variables the host lacks are read from the device first; putInPlace runs
      // after, so that read cannot overwrite the values being written.
      if (!unknown.empty()) result.readsFirst = session.read(unknown);
      putInPlace();
      // Marked before send, so a DeviceError from here on is kNoAnswer, while one from the read
      // above is kNotSent.
      sent = true;
      result.reply = session.send(write.command->name, write.transaction);
      result.outcome = replyAccepted(*result.reply) ? StepResult::Outcome::kWritten
                                                    : StepResult::Outcome::kRefused;
    } catch (const DeviceError& e) {
      result.outcome = sent ? StepResult::Outcome::kNoAnswer : StepResult::Outcome::kNotSent;
      result.error = e.what();
    } catch (const RequestRefused& e) {
      result.outcome = StepResult::Outcome::kNotSent;
      result.error = e.what();
    }
    if (result.outcome != StepResult::Outcome::kWritten) {
      stopped = true;
      // Only the failing step's values are put back; those of earlier written steps stay in the
      // store.
      for (const auto& [name, value] : held) value ? store.set(name, *value) : store.erase(name);
    }
    results.push_back(std::move(result));
  }
  return results;
}

// Every setting of a step that reached the device, refused or unanswered included, comes first in
// name order, followed by any planned name that needs one of them.
std::vector<std::string> readBackVariables(const LoadPlan& plan,
                                           const std::vector<StepResult>& results) {
  std::set<std::string, std::less<>> sent;
  for (std::size_t i = 0; i < plan.steps.size() && i < results.size(); ++i) {
    if (results[i].outcome == StepResult::Outcome::kNotSent) continue;
    for (const auto& setting : plan.steps[i].settings) sent.insert(setting.name);
  }
  std::vector<std::string> names(sent.begin(), sent.end());
  for (const auto& [name, needs] : plan.writtenBefore) {
    if (sent.contains(name)) continue;
    if (std::any_of(needs.begin(), needs.end(),
                    [&](const std::string& need) { return sent.contains(need); })) {
      names.push_back(name);
    }
  }
  return names;
}

}  // namespace dd::device
