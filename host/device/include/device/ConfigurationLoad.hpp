#pragma once
// Writing a set of values into a device as one load: every value checked before anything
// is sent, under the values the load leaves behind (a range under the unit the load sets);
// the writes ordered as the description needs them (Configuration.hpp), and the values one
// write transaction carries sent in one request; the steps sent in order until the device
// refuses one or the link fails.

#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "device/DeviceSession.hpp"
#include "device/WritePlan.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

/// One variable a load sets, and its value.
struct Setting {
  std::string name;
  Value value;
};

/// One transaction of a load: the write that carries the settings, and the settings its
/// request holds, in write order.
struct LoadStep {
  PlannedWrite write;
  std::vector<Setting> settings;
};

/// A setting refused before anything is sent.
struct RefusedSetting {
  std::string name;
  /// The response code a device would answer (ValueCheck), or 0 when no write command
  /// carries the variable or its value does not fit the wire.
  int code = 0;
  std::string reason;
};

struct LoadPlan {
  std::vector<LoadStep> steps;
  std::vector<RefusedSetting> refused;
  /// For each setting, the others written before it (writtenBefore()).
  std::map<std::string, std::set<std::string>, std::less<>> writtenBefore;

  /// Nothing refused: the plan may be carried out.
  bool accepted() const noexcept { return refused.empty(); }
};

/// Plans writing `settings`. The host's values are as they were after.
LoadPlan planLoad(DeviceSession& session, const std::vector<Setting>& settings);

/// What became of one step.
struct StepResult {
  enum class Outcome {
    /// The device answered without an error code: the settings are written.
    kWritten,
    /// The device answered with an error code (or a communication error): nothing written.
    kRefused,
    /// The request went out and no reply came back: whether it was written is not known.
    kNoAnswer,
    /// Not sent, because an earlier step failed.
    kNotSent,
  };
  Outcome outcome = Outcome::kNotSent;
  /// The device's reply, for kWritten and kRefused.
  std::optional<CommandReply> reply;
  /// Transactions that read other request items first.
  std::vector<ReadStep> readsFirst;
  /// Why the link failed, for kNoAnswer.
  std::string error;
};

/// Sends the plan's steps in order and stops at the first that the device refuses or the
/// link fails; the steps after it are not sent. `progress` hears of each step before it is
/// sent.
std::vector<StepResult> carryOut(DeviceSession& session, const LoadPlan& plan,
                                 const std::function<void(std::size_t)>& progress = {});

/// The variables to read back after `results`: those of the steps that were sent, and the
/// settings whose build reads one of them.
std::vector<std::string> readBackVariables(const LoadPlan& plan,
                                           const std::vector<StepResult>& results);

/// Whether a reply tells that the device took the request: no communication error, not
/// status alone, and a response code that is no error.
bool replyAccepted(const CommandReply& reply);

}  // namespace dd::device
