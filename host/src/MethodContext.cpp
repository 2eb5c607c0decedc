// The method context: builtins of a method run, recorded in the run's log.

#include "host/MethodContext.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "host/ComponentModel.hpp"
#include "host/ItemId.hpp"
#include "host/Method.hpp"

namespace dd::host {

// Builds one readable log line from a recorded builtin call, as "method: name(arg, arg)", adding "
// -> result" only when the result text is not empty. For example, method "M", name "SendCommand",
// arguments {"3"}, result "0", command "cmd3" and response code 5 give "M: SendCommand(3) -> 0
// [cmd3, response code 5]".
std::string format(const BuiltinCall& call) {
  std::string line = call.method + ": " + call.name + "(";
  for (std::size_t i = 0; i < call.arguments.size(); ++i) {
    if (i > 0) line += ", ";
    line += call.arguments[i];
  }
  line += ')';
  if (!call.result.empty()) line += " -> " + call.result;
  // Only the two send builtins get the bracketed command part. With no command name it reads
  // "unknown command", and the response code is appended only when one was recorded.
  if (call.name == "SendCommand" || call.name == "SendCommandWithStatus") {
    line += " [" + call.command.value_or("unknown command");
    if (call.responseCode) line += ", response code " + std::to_string(*call.responseCode);
    line += "]";
  }
  // SaveValues lists each saved name with its value, separated by commas. When nothing was saved
  // the bracket reads "[saved nothing]".
  if (call.name == "SaveValues") {
    std::string saved;
    for (const auto& [name, value] : call.saved) {
      // The separator depends on whether anything was appended yet, so the first pair gets no
      // leading comma.
      saved += (saved.empty() ? "" : ", ") + name + " = " + displayText(value);
    }
    line += " [saved " + (saved.empty() ? std::string("nothing") : saved) + "]";
  }
  return line;
}

// Renders an abort-method entry. Method entries show the bare name, and other kinds are prefixed
// with their kind name and a colon. A kind with no name falls back to its number, so kind 99 named
// "x" gives "kind 99:x".
std::string entryText(const ScriptedItemId& entry) {
  if (entry.kind == ItemKind::kMethod) return entry.name;
  const std::string_view kind = itemKindName(entry.kind);
  return (kind.empty() ? "kind " + std::to_string(entry.kind) : std::string(kind)) + ":" +
         entry.name;
}

// Fails at construction when the value store or the run is missing, so later methods can
// dereference values_ and run_ without checks. The component model is held only weakly, so a
// context does not keep it alive.
MethodContext::MethodContext(std::shared_ptr<CallRecorder> recorder,
                             std::shared_ptr<ValueStore> values,
                             std::shared_ptr<MethodRunState> run,
                             std::weak_ptr<const ComponentModel> commands, std::string method)
    : HostObject(std::move(recorder), "DDMethodContext", IDDMethodContext::kInterfaceName),
      values_(std::move(values)),
      run_(std::move(run)),
      commands_(std::move(commands)),
      method_(std::move(method)) {
  if (!values_) raiseNothing("DDMethodContext", "the value store");
  if (!run_) raiseNothing("DDMethodContext", "the method run");
  // Each context takes the run's current count of open contexts as its depth and then bumps the
  // count. The first context of a run gets depth 0, and one opened while it is still open gets 1.
  // The destructor gives the count back.
  depth_ = run_->openContexts++;
}

MethodContext::~MethodContext() {
  // Pairs with the increment in the constructor. run_ cannot be null here because the constructor
  // rejects a missing run.
  --run_->openContexts;
}

// Appends one BuiltinCall to the run's log, which all contexts of the run share, tagged with this
// context's method and depth. Only the builtins that have a command, saved values or a response
// code pass them.
void MethodContext::log(std::string_view name, std::vector<std::string> arguments,
                        std::string result, std::optional<std::string> command,
                        ValueStore::Entries saved, std::optional<int> responseCode) {
  run_->log->calls.push_back(BuiltinCall{method_, std::string(name), std::move(arguments),
                                         std::move(result), std::move(command), depth_,
                                         std::move(saved), responseCode});
}

// Hands the command number to the run script's perform hook and returns its answer. It returns
// nothing without calling the hook when the number has no command name or the script has no hook,
// and callers then fall back on their own default.
std::optional<std::uint8_t> MethodContext::perform(std::string_view operation, std::int16_t command,
                                                   const std::optional<std::string>& name,
                                                   std::vector<std::string> arguments) {
  if (!name || !run_->script.perform) return std::nullopt;
  try {
    return run_->script.perform(command);
  } catch (...) {
    // The log shows the send that failed, then the error ends the body.
    log(operation, std::move(arguments), "failed", name);
    // Rethrowing keeps the script's exception as it was, so the caller's normal log entry after
    // perform is never written for this send.
    throw;
  }
}

// Answers from the script's abort states in order, one per call, and with 0 once the list is used
// up. For example, states {2, 5} give 2, 5, 0, 0. The cursor lives in the shared run, so it
// advances across every context of that run.
void MethodContext::GetAbortState(std::int16_t& state) {
  state = call("GetAbortState", [&] {
    const auto& states = run_->script.abortStates;
    const std::int16_t next =
        run_->abortStatesAnswered < states.size() ? states[run_->abortStatesAnswered++] : 0;
    log("GetAbortState", {}, displayText(next));
    return next;
  });
}

// Builds a fresh item-id list from the script's abort methods on each call. It logs the list's
// display text together with the readable text of each entry from entryText.
std::shared_ptr<IDDItemIdList> MethodContext::AbortMethods() {
  return call("AbortMethods", [&] {
    auto list = std::make_shared<ItemIdList>(recorder());
    std::string entries;
    for (const auto& entry : run_->script.abortMethods) {
      list->append(std::make_shared<ItemId>(recorder(), entry.name, entry.kind));
      entries += (entries.empty() ? "" : ", ") + entryText(entry);
    }
    std::shared_ptr<IDDItemIdList> result = list;
    log("AbortMethods", {}, displayText(result) + " [" + entries + "]");
    return result;
  });
}

Boolean MethodContext::AssignFloat(std::string_view variable, double value) {
  return assign(
      "AssignFloat", variable, [&] { return Value::Double(value); }, variable, value);
}

Boolean MethodContext::AssignInteger(std::string_view variable, std::int16_t value) {
  return assign(
      "AssignInteger", variable, [&] { return Value::Integer(value); }, variable, value);
}

// The source is read through currentValue, so a value this context has pending but not saved wins
// over the one in the store.
Boolean MethodContext::AssignVariable(std::string_view destination, std::string_view source) {
  return assign(
      "AssignVariable", destination, [&] { return currentValue(source); }, destination, source);
}

// Looks in this context's unsaved values first and only then in the shared store. A context
// therefore sees its own pending changes but not those of other contexts. A name found in neither
// gives whatever the store returns for a missing name.
Value MethodContext::currentValue(std::string_view variable) const {
  const auto it = pending_.find(variable);
  return it != pending_.end() ? it->second : values_->get(variable);
}

std::int16_t MethodContext::GetIntegerValue(std::string_view variable) {
  return call(
      "GetIntegerValue",
      [&] {
        const Value value = currentValue(variable);
        const Source where = source("GetIntegerValue");
        const std::string name = quotedText(variable);
        // An empty value is accepted and reads as 0 below; any other value that is not a number is
        // an invalid argument.
        if (!value.isEmpty() && !value.isNumber()) {
          throw Error(errc::kInvalidArgument, where.text(),
                      "the value of " + name + " is " + displayText(value) + ", not a number");
        }
        // Rounds using the current rounding mode, which is round-to-nearest-even by default, so
        // 2.5 gives 2 and 3.7 gives 4.
        const double number = std::nearbyint(value.number().value_or(0.0));
        // The negated test also rejects NaN, since every comparison with NaN is false. For
        // example, 40000 exceeds 32767 and is reported as out of range.
        if (!(number >= std::numeric_limits<std::int16_t>::min() &&
              number <= std::numeric_limits<std::int16_t>::max())) {
          throw Error(errc::kOutOfRange, where.text(),
                      "the value of " + name + " (" + displayText(value) +
                          ") does not fit a 16-bit integer");
        }
        const auto result = static_cast<std::int16_t>(number);
        log("GetIntegerValue", {displayText(variable)}, displayText(result));
        return result;
      },
      variable);
}

// Copies every pending value into the shared store, then empties pending_ and logs what was saved.
// It returns 0 on each call.
std::int32_t MethodContext::SaveValues() {
  return call("SaveValues", [&] {
    for (const auto& [name, value] : pending_) values_->set(name, value);
    // exchange moves the pending entries into the log record and leaves pending_ empty in one
    // step, so an immediate second SaveValues saves nothing.
    ValueStore::Entries saved = std::exchange(pending_, {});
    const std::int32_t result = 0;
    log("SaveValues", {}, displayText(result), std::nullopt, std::move(saved));
    return result;
  });
}

// Resolves a command number to a name through the component model while it still exists. Once the
// model is gone, every number has no name.
std::optional<std::string> MethodContext::findCommand(std::int16_t number) const {
  const auto commands = commands_.lock();
  return commands ? commands->findCommand(number) : std::nullopt;
}

// Returns 0 when the number names a known command and 1 otherwise. The perform hook runs only for
// a named command, and its answer, if any, is logged as the response code.
std::int32_t MethodContext::SendCommand(std::int16_t command) {
  return call(
      "SendCommand",
      [&] {
        auto name = findCommand(command);
        const auto performed = perform("SendCommand", command, name, {displayText(command)});
        const std::int32_t result = name ? 0 : 1;
        log("SendCommand", {displayText(command)}, displayText(result), std::move(name), {},
            performed);
        return result;
      },
      command);
}

std::int32_t MethodContext::SendCommandWithStatus(std::int16_t command,
                                                  std::shared_ptr<IDDByteBuffer>& status) {
  return call(
      "SendCommandWithStatus",
      [&] {
        // The buffer is checked before anything is sent, so a bad buffer fails without the
        // script's hook ever running.
        const Source where = source("SendCommandWithStatus");
        // The buffer must be a host ByteBuffer with at least one byte, because byte 0 receives the
        // response code.
        const auto buffer = requireHost<ByteBuffer>(status, where, "the status buffer");
        if (buffer->bytes().empty()) {
          throw Error(errc::kOutOfRange, where.text(),
                      "the status buffer has no byte to take the response code");
        }
        auto name = findCommand(command);
        const auto performed = perform("SendCommandWithStatus", command, name,
                                       {displayText(command), displayText(status)});
        // Writes the hook's answer, or the script's fixed response code when the hook did not run,
        // into byte 0. This happens even when the command number is unknown.
        buffer->setByte(0, performed.value_or(run_->script.responseCode));
        const std::int32_t result = name ? 0 : 1;
        log("SendCommandWithStatus", {displayText(command), displayText(status)},
            displayText(result), std::move(name), {}, performed);
        return result;
      },
      command, status);
}

// This builtin and the four handling setters below only pass their name and arguments to logOnly;
// nothing else in the context changes.
void MethodContext::ReportResponseCode(std::int16_t command, std::int16_t responseCode) {
  logOnly("ReportResponseCode", command, responseCode);
}

void MethodContext::SetAllHandlingA(std::int32_t action) {
  logOnly("SetAllHandlingA", action);
}

void MethodContext::SetAllHandlingB(std::int32_t action) {
  logOnly("SetAllHandlingB", action);
}

void MethodContext::SetMaskHandlingA(std::int32_t mask, std::int32_t action) {
  logOnly("SetMaskHandlingA", mask, action);
}

void MethodContext::SetMaskHandlingB(std::int32_t mask, std::int32_t action) {
  logOnly("SetMaskHandlingB", mask, action);
}

}  // namespace dd::host
