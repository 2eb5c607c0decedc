// The call recorder.

#include "host/CallRecorder.hpp"

#include "hostmodel/Error.hpp"

namespace dd::host {

// A creation record prints as "new Class -> #serial", with "?" if it has no result. Any other
// record prints its operation with the arguments joined by ", ", then the result and the quoted
// error when present. Serial 3, operation "X.Add" and arguments "a" and "1", with no result, give
// "#3 X.Add(a, 1)", and a serial of 0 drops the "#" prefix.
std::string format(const RecordedCall& call) {
  if (call.operation == "new") {
    return "new " + call.className + " -> " + call.result.value_or("?");
  }
  std::string line;
  if (call.serial != 0) line = "#" + std::to_string(call.serial) + " ";
  line += call.operation;
  line += '(';
  for (std::size_t i = 0; i < call.arguments.size(); ++i) {
    if (i > 0) line += ", ";
    line += call.arguments[i];
  }
  line += ')';
  if (call.result) line += " -> " + *call.result;
  if (call.error) line += " raised " + quotedText(*call.error);
  return line;
}

// Restarts the count at zero, so failAt counts only the host calls made after arming.
void CallRecorder::armFault(std::uint64_t failAt, InjectedFault fault) {
  counting_ = true;
  counted_ = 0;
  failAt_ = failAt;
  fault_ = std::move(fault);
}

void CallRecorder::hostCall(std::string_view interface, std::string_view operation) {
  // The count is raised before it is compared, so the first call is number 1: with failAt 3 the
  // third call throws and the calls after it pass.
  if (++counted_ != failAt_) return;
  // When the interface is "new" the source reads "new " followed by the operation; otherwise it
  // reads "Interface.Operation".
  const std::string source = interface == "new"
                                 ? "new " + std::string(operation)
                                 : std::string(interface) + "." + std::string(operation);
  throw Error(fault_.number, source, fault_.description);
}

void CallRecorder::recordCreation(std::uint64_t serial, std::string_view className) {
  if (!enabled_) return;
  // Creations and calls draw from the same sequence counter, so they share one numbering; the
  // result "#serial" is what format prints after the arrow.
  calls_.push_back(RecordedCall{++lastSequence_,
                                serial,
                                std::string(className),
                                "new",
                                {},
                                "#" + std::to_string(serial),
                                std::nullopt});
}

std::uint64_t CallRecorder::begin(std::uint64_t serial, std::string_view className,
                                  std::string_view interface, std::string_view operation,
                                  std::vector<std::string> arguments) {
  // The returned sequence number is the token that finish and fail use to find this record again.
  if (!enabled_) return kNotRecorded;
  std::string name;
  name.reserve(interface.size() + 1 + operation.size());
  name.append(interface).append(".").append(operation);
  calls_.push_back(RecordedCall{++lastSequence_, serial, std::string(className), std::move(name),
                                std::move(arguments), std::nullopt, std::nullopt});
  return lastSequence_;
}

RecordedCall* CallRecorder::find(std::uint64_t token) {
  // The records are numbered without gaps up to the last; they may have been cleared while
  // the call ran.
  const std::uint64_t first = lastSequence_ + 1 - calls_.size();
  // For example, a last sequence of 10 with 4 records kept gives first 7, so token 8 is index 1
  // and token 6 finds nothing.
  if (token < first) return nullptr;
  const std::uint64_t index = token - first;
  return index < calls_.size() ? &calls_[static_cast<std::size_t>(index)] : nullptr;
}

void CallRecorder::finish(std::uint64_t token, std::optional<std::string> result) {
  // A token whose record was cleared is ignored.
  if (RecordedCall* call = find(token)) call->result = std::move(result);
}

void CallRecorder::fail(std::uint64_t token, std::string message) {
  if (RecordedCall* call = find(token)) call->error = std::move(message);
}

}  // namespace dd::host
