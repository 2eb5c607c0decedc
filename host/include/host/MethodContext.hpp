#pragma once
// The method context of the reference host, the script a caller gives a method run, and
// the log of the builtins the run called.
//
// Values assigned through a context wait in that context's pending set until its
// SaveValues commits them to the value store. Abort states and abort lists come from the
// script; a command send is answered by finding the registered command of that number.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostObject.hpp"
#include "host/ValueStore.hpp"
#include "hostmodel/ItemKind.hpp"
#include "hostmodel/Method.hpp"
#include "hostmodel/Value.hpp"

namespace dd::host {

class ComponentModel;

/// An entry of a scripted abort list.
struct ScriptedItemId {
  std::string name;
  std::int32_t kind = ItemKind::kMethod;
};

/// What the host answers a method run.
struct MethodScript {
  /// Answered by GetAbortState one after the other, across the contexts of the run; 0
  /// once they are used up.
  std::vector<std::int16_t> abortStates;
  /// The abort list; AbortMethods answers a new list of these each time it is asked.
  std::vector<ScriptedItemId> abortMethods;
  /// Written into byte 0 of the status buffer by SendCommandWithStatus.
  std::uint8_t responseCode = 0;
  /// When set, a send performs the command (on a device) and this answers the response
  /// code, which then takes the place of `responseCode`; what it raises fails the send, and
  /// with it the body.
  std::function<std::uint8_t(std::int16_t command)> perform = nullptr;
};

/// One builtin called during a method run (and each context creation, as
/// "CreateMethodContext", so nested bodies show where they start).
struct BuiltinCall {
  /// The body that called it: the name its context was created for.
  std::string method;
  /// "SendCommand", "AssignInteger", ...
  std::string name;
  /// Display texts of the arguments.
  std::vector<std::string> arguments;
  /// Display text of the result; empty when the builtin answers nothing.
  std::string result;
  /// Sends only: the command that number stands for; nothing when no command has it.
  std::optional<std::string> command;
  /// How deep the calling body runs: 0 for a body the host started, 1 for a body started
  /// while one other body of the run still held its context (an abort method), and so on.
  std::size_t depth;
  /// SaveValues only: the values it committed, by name.
  ValueStore::Entries saved;
  /// Sends that a device performed: the response code it answered.
  std::optional<int> responseCode;

  friend bool operator==(const BuiltinCall&, const BuiltinCall&) = default;
};

/// `perform_master_reset: SendCommand(42) -> 0 [perform_master_reset_42]`; an unknown
/// command shows as `[unknown command]`, a send a device performed as
/// `[perform_master_reset_42, response code 0]`. SaveValues shows what it committed:
/// `StopSimulation: SaveValues() -> 0 [saved simulation_value = Double 0,
/// variable_array_index = Integer 18]`, or `[saved nothing]`.
std::string format(const BuiltinCall& call);

/// An abort list entry as a person writes it: the name of a method, or `kind:name` for an
/// item of another kind (`variable:tag`).
std::string entryText(const ScriptedItemId& entry);

/// The builtins of one method run, in order, shared by its nested contexts.
struct MethodLog {
  std::vector<BuiltinCall> calls;
};

/// The state the contexts of one run share.
struct MethodRunState {
  MethodScript script;
  /// How many scripted abort states have been answered.
  std::size_t abortStatesAnswered = 0;
  /// How many contexts of the run exist now: a body holds its context until it ends, so a
  /// context made while others exist belongs to a body nested in theirs.
  std::size_t openContexts = 0;
  std::shared_ptr<MethodLog> log = std::make_shared<MethodLog>();
};

class MethodContext final : public HostObject, public IDDMethodContext, public IDDMethodContextEx {
 public:
  MethodContext(std::shared_ptr<CallRecorder> recorder, std::shared_ptr<ValueStore> values,
                std::shared_ptr<MethodRunState> run, std::weak_ptr<const ComponentModel> commands,
                std::string method);
  ~MethodContext() override;

  void GetAbortState(std::int16_t& state) override;
  std::shared_ptr<IDDItemIdList> AbortMethods() override;

  Boolean AssignFloat(std::string_view variable, double value) override;
  Boolean AssignInteger(std::string_view variable, std::int16_t value) override;
  /// The destination takes the source's pending value, else its stored value.
  Boolean AssignVariable(std::string_view destination, std::string_view source) override;
  /// The pending value, else the stored one, as a 16-bit integer: Empty counts as 0 and a
  /// fraction is rounded to the nearest whole number (ties to even); Null, a text or a
  /// value outside -32768..32767 raises a dd::Error.
  std::int16_t GetIntegerValue(std::string_view variable) override;
  /// Commits the pending values to the value store; answers 0.
  std::int32_t SaveValues() override;

  /// Answers 0 when a registered command has that number, 1 when none has. With a script
  /// that performs sends, the command is performed first; a failure raises.
  std::int32_t SendCommand(std::int16_t command) override;
  /// As SendCommand, and writes the response code (the performed one, else the scripted
  /// one) into byte 0 of `status`, which must be a byte buffer of this host with at least
  /// one byte.
  std::int32_t SendCommandWithStatus(std::int16_t command,
                                     std::shared_ptr<IDDByteBuffer>& status) override;
  void ReportResponseCode(std::int16_t command, std::int16_t responseCode) override;

  void SetAllHandlingA(std::int32_t action) override;
  void SetAllHandlingB(std::int32_t action) override;
  void SetMaskHandlingA(std::int32_t mask, std::int32_t action) override;
  void SetMaskHandlingB(std::int32_t mask, std::int32_t action) override;

  /// The body this context was created for.
  const std::string& method() const noexcept { return method_; }
  /// How deep its body runs (see BuiltinCall::depth).
  std::size_t depth() const noexcept { return depth_; }
  /// Assigned values not saved yet.
  const ValueStore::Entries& pending() const noexcept { return pending_; }

 private:
  Value currentValue(std::string_view variable) const;
  std::optional<std::string> findCommand(std::int16_t number) const;
  void log(std::string_view name, std::vector<std::string> arguments, std::string result = {},
           std::optional<std::string> command = std::nullopt, ValueStore::Entries saved = {},
           std::optional<int> responseCode = std::nullopt);
  // Performs a send of a known command when the script says how; logs it either way.
  std::optional<std::uint8_t> perform(std::string_view operation, std::int16_t command,
                                      const std::optional<std::string>& name,
                                      std::vector<std::string> arguments);

  // An Assign operation: the value `valueOf` gives waits under `variable` until SaveValues;
  // the call answers True.
  template <class ValueOf, class... Shown>
  Boolean assign(std::string_view operation, std::string_view variable, ValueOf valueOf,
                 const Shown&... shown) {
    return call(
               operation,
               [&] {
                 pending_.insert_or_assign(std::string(variable), valueOf());
                 log(operation, {displayText(shown)...}, displayText(AsBoolean{kTrue}));
                 return AsBoolean{kTrue};
               },
               shown...)
        .value;
  }

  // An operation the reference host only writes to the method log.
  template <class... Arguments>
  void logOnly(std::string_view operation, const Arguments&... arguments) {
    call(
        operation, [&] { log(operation, {displayText(arguments)...}); }, arguments...);
  }

  std::shared_ptr<ValueStore> values_;
  std::shared_ptr<MethodRunState> run_;
  std::weak_ptr<const ComponentModel> commands_;
  std::string method_;
  std::size_t depth_ = 0;
  ValueStore::Entries pending_;
};

}  // namespace dd::host
