#pragma once
// Saving, comparing and loading a transmitter's configuration, as ddinspect's commands and
// the browser view do it: the configuration read from the device in the fewest
// transactions (or taken from the host's own values without one), two configurations
// compared variable by variable, and a file loaded into the device: checked against who
// the device is, only what differs written, every value checked before anything is sent,
// and each variable read back and reported.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConfigurationFile.hpp"
#include "Session.hpp"

namespace ddinspect {

/// A load the device's identity does not allow; nothing was sent.
class LoadRefused : public std::runtime_error {
 public:
  enum class Reason {
    kAnotherDevice,    ///< another manufacturer or device type: never loaded
    kAnotherRevision,  ///< another device revision: loaded only when the user says so
  };
  LoadRefused(Reason reason, const std::string& message)
      : std::runtime_error(message), reason_(reason) {}
  Reason reason() const noexcept { return reason_; }

 private:
  Reason reason_;
};

/// The configuration now: with a device, read from it in the fewest transactions; without,
/// the host's current values (those --set gave), as prepared offline.
Configuration currentConfiguration(Session& session);

/// One variable two configurations hold differently (or one holds no value for).
struct Difference {
  std::string name;
  std::optional<dd::Value> left;
  std::optional<dd::Value> right;
  /// The units a file names beside each value (empty for none, and for the device).
  std::string leftUnit;
  std::string rightUnit;
};

/// The variables of either configuration whose values differ, in the order of `left`, then
/// those only `right` names. Numbers compare as the wire carries them.
std::vector<Difference> differences(const Configuration& left, const Configuration& right);

/// {"left": source, "right": source, "differences": [{"name", "label", "left": shown value or
/// null, "right": ...}]}.
Json differencesJson(ViewContext& context, const std::vector<Difference>& found,
                     const std::string& left, const std::string& right);
/// One line a variable: "name  label  left-value  right-value".
void printDifferences(const Json& document, std::ostream& out);

struct LoadOptions {
  /// Show the plan, send nothing.
  bool dryRun = false;
  /// Go on when the file's device revision is not the device's.
  bool otherRevision = false;
};

/// Loads `file` into the session's device. LoadRefused, before anything is sent, for a file
/// of another manufacturer or device type, of another device revision without
/// `otherRevision`. Values the variables do not take refuse the load too, before anything is
/// sent, with the report listing them. The report:
/// {"device", "notes": [lines], "plan": [steps], "refused": [...], "dryRun", "variables":
/// [{"name", "label", "outcome", "file", "device", "reply"}], "transactions", "complete"}.
/// Outcomes: "written", "equal", "kept another value", "refused", "no answer", "not sent",
/// "no value in the file".
struct LoadReport {
  Json document;
  /// Every value the file holds is now on the device.
  bool complete = false;
  /// Nothing was sent because a value was refused first.
  bool refusedBeforeSending = false;
};
LoadReport loadConfiguration(Session& session, ViewContext& context, const Configuration& file,
                             const LoadOptions& options);

/// The report for a person: notes, the plan or the values refused, each variable's outcome.
void printLoadReport(const Json& report, std::ostream& out);

}  // namespace ddinspect
