// The fault sweep over one operation at a time, and over Init on fresh hosts.

#include "FaultSweep.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "CallTrace.hpp"
#include "LoadedComponent.hpp"
#include "SweepStride.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::testing {
namespace {

// How one run of an operation ended, or a text when something else escaped it.
struct Outcome {
  // Holds the operation's own result, and is meaningful only when escaped is empty.
  OperationResult result;
  // Non-empty when anything was thrown out of run. Errors must come back in result.error, so even
  // a dd::Error that escapes counts as wrong.
  std::string escaped;
};

// Every throw is turned into text so a sweep can go on to the next position. Error is caught
// before std::exception so its message gets the more specific wording.
Outcome attempt(const SessionOperation& operation, host::ReferenceHost& host) {
  try {
    return {operation.run(host), {}};
  } catch (const Error& e) {
    return {{}, "the error escaped the operation: " + std::string(e.what())};
  } catch (const std::exception& e) {
    return {{}, "raised an exception that is no dd::Error: " + std::string(e.what())};
  } catch (...) {
    return {{}, "raised something that is no exception"};
  }
}

// The store is cleared before the saved entries are set again, so values that a failed run added,
// and not just changed, are dropped too.
void restoreValues(host::ValueStore& values, const host::ValueStore::Entries& entries) {
  values.clear();
  for (const auto& [name, value] : entries) values.set(name, value);
}

std::string firstDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  const auto line = [i](const std::vector<std::string>& lines) {
    return i < lines.size() ? lines[i] : std::string("(end)");
  };
  return "line " + std::to_string(i + 1) + " was " + line(actual) + " instead of " + line(expected);
}

// Runs the operation again without a fault, recording it; empty when it comes out as the
// reference run did.
std::string runsAsBefore(host::ReferenceHost& host, const SessionOperation& operation,
                         const OperationReference& reference) {
  // The recorder and log are cleared first, so the trace holds only this clean run. The run is
  // compared with the reference in this order: what escaped, any error, the normalized call trace,
  // then the summary. The first mismatch found is returned.
  auto& recorder = host.recorder();
  recorder.clear();
  host.log().clear();
  recorder.setEnabled(true);
  const Outcome again = attempt(operation, host);
  recorder.setEnabled(false);
  if (!again.escaped.empty()) return "afterwards " + operation.label + " " + again.escaped;
  if (again.result.error) {
    return "afterwards " + operation.label + " failed: " + again.result.error->what();
  }
  // The trace is read before the recorder is cleared, because clearing discards the calls.
  const auto trace = normalizedTrace(recorder.calls());
  recorder.clear();
  if (trace != reference.trace) {
    return "afterwards " + operation.label +
           " made other calls: " + firstDifference(reference.trace, trace);
  }
  if (again.result.summary != reference.summary) {
    return "afterwards " + operation.label +
           " left something else: " + firstDifference(reference.summary, again.result.summary);
  }
  return {};
}

// Names a swept call as "host call N of M (source)", for example "host call 3 of 40
// (IDDVariable.SetHandling)".
std::string position(std::uint64_t at, std::size_t count, const std::string& source) {
  return "host call " + std::to_string(at) + " of " + std::to_string(count) + " (" + source + ")";
}

}  // namespace

// Every position gets the same error number, and the description names the position. faultMismatch
// builds the same fault again to check what the operation reported.
host::InjectedFault faultAt(std::uint64_t position) {
  return {static_cast<std::int32_t>(0x8004FA17u),
          "injected failure of host call " + std::to_string(position)};
}

// The result is empty only when the error has the fault's number and description and names as its
// source the host call that was made to fail. "it completed" means no error came back at all.
std::string faultMismatch(const std::optional<Error>& outcome, std::uint64_t position,
                          const std::string& source) {
  if (!outcome) return "it completed";
  const host::InjectedFault fault = faultAt(position);
  if (outcome->number() == fault.number && outcome->source() == source &&
      outcome->description() == fault.description) {
    return {};
  }
  return "it ended with error " + std::to_string(outcome->number()) + " \"" + outcome->what() +
         "\" instead of " + std::to_string(fault.number) + " \"" + source + ": " +
         fault.description + "\"";
}

// Every failure is counted, but only the first kShown messages are kept.
void SweepTally::failed(std::string what) {
  ++swept_;
  if (failures_.size() < kShown) failures_.push_back(std::move(what));
}

// First, a counting run with no fault records the reference: the normalized trace, the summary,
// the source of each host call, and the values afterwards. If that run fails, or its recorded host
// calls do not match the recorder's count, nothing is swept and nullopt is returned. Then each
// swept position (1-based, so at-1 indexes hostCalls) gets one faulted run and one clean rerun.
// The values are restored before both, so every run starts where the reference run did.
std::optional<OperationReference> sweepOperation(host::ReferenceHost& host,
                                                 const SessionOperation& operation,
                                                 std::uint64_t stride, SweepTally& tally) {
  auto& recorder = host.recorder();
  const host::ValueStore::Entries valuesBefore = host.values().entries();
  recorder.clear();
  host.log().clear();
  recorder.setEnabled(true);
  recorder.armFault(0);
  const Outcome counting = attempt(operation, host);
  recorder.disarmFault();
  recorder.setEnabled(false);
  if (counting.result.error || !counting.escaped.empty()) {
    tally.failed(operation.label + " fails without a fault: " +
                 (counting.result.error ? counting.result.error->what() : counting.escaped));
    return std::nullopt;
  }
  OperationReference reference{normalizedTrace(recorder.calls()), counting.result.summary,
                               hostCallSources(recorder.calls()), host.values().entries()};
  recorder.clear();
  const std::uint64_t count = recorder.hostCallsCounted();
  if (reference.hostCalls.size() != count) {
    tally.failed(operation.label + ": " + std::to_string(count) + " host calls counted but " +
                 std::to_string(reference.hostCalls.size()) + " recorded");
    return std::nullopt;
  }
  tally.counted(count);

  for (const std::uint64_t at : sweptPositions(count, stride)) {
    const std::string& source = reference.hostCalls[at - 1];
    // The values are restored here because the previous position's clean rerun may have saved
    // values.
    if (operation.changesValues) restoreValues(host.values(), valuesBefore);
    host.log().clear();
    recorder.armFault(at, faultAt(at));
    const Outcome faulted = attempt(operation, host);
    recorder.disarmFault();
    std::string wrong =
        faulted.escaped.empty() ? faultMismatch(faulted.result.error, at, source) : faulted.escaped;
    if (wrong.empty()) {
      // The same start as the reference run: a run that failed part-way may have saved values.
      if (operation.changesValues) restoreValues(host.values(), valuesBefore);
      wrong = runsAsBefore(host, operation, reference);
    }
    // Checked even after a matching trace and summary: the clean rerun must leave the same current
    // values as the reference run.
    if (wrong.empty() && host.values().entries() != reference.valuesAfter) {
      wrong = "afterwards the current values differ from the run without a fault";
    }
    if (wrong.empty()) {
      tally.held();
    } else {
      tally.failed(operation.label + ", " + position(at, count, source) + ": " + wrong);
    }
  }
  return reference;
}

// A single recorded Init with no fault. Records with serial 0 are the data model's own operations.
// Each host call is paired with the most recent of these, so a later fault at that position can be
// checked to end in that operation. A host call made before any such record is paired with an
// empty name.
InitReference countInit(host::ReferenceHost& host) {
  auto& recorder = host.recorder();
  recorder.clear();
  recorder.setEnabled(true);
  recorder.armFault(0);
  host.initialize();
  recorder.disarmFault();
  recorder.setEnabled(false);
  InitReference init;
  std::string running;
  for (const auto& call : recorder.calls()) {
    // Records calls into the data model instead of host calls. The latest one is remembered so
    // each following host call is attributed to it.
    if (!isHostCall(call)) {
      running = call.operation;
      continue;
    }
    init.hostCalls.push_back(faultSource(call));
    init.runningInit.push_back(running);
  }
  init.counted = recorder.hostCallsCounted();
  init.registered = registrationSummary(host);
  recorder.clear();
  return init;
}

// Writes one "kind name" line per registry entry, in registry order. Then it writes one line each
// for CommandList and RelationList, listing their ids in order, so a failed Init that left a list
// partly filled shows up as a difference.
std::vector<std::string> registrationSummary(host::ReferenceHost& host) {
  std::vector<std::string> lines;
  for (const auto& entry : host.registry().entries()) {
    const auto id = entry->itemId();
    lines.push_back(std::string(itemKindName(id->kind())) + " " + id->name());
  }
  for (const auto& [name, list] : {std::pair{"CommandList", &host.commandList()},
                                   std::pair{"RelationList", &host.relationList()}}) {
    std::string line = name;
    for (const auto& id : list->entries()) line += " " + id->name();
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// Empty when the last call into the data model is `operation` and it ended with `error`.
std::string endedIn(const std::vector<host::RecordedCall>& calls, const std::string& operation,
                    const Error& error) {
  // Scans backwards past host calls to the last call into the data model. That call must be the
  // expected Init operation, and its recorded error text must equal error.what().
  for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
    if (isHostCall(*call)) continue;
    if (call->operation != operation) return call->operation + " ran last, not " + operation;
    if (call->error != error.what()) return operation + " did not end with the error";
    return {};
  }
  // Reached when the records hold no call into the data model at all.
  return "no Init operation was called";
}

// Empty when the host, whose Init failed, initializes again as a fresh host does and builds
// the samples as the session built them.
std::string recovers(host::ReferenceHost& host, const InitReference& init,
                     const std::vector<SampleBuild>& samples) {
  // On the same host whose Init failed, Init is run again. It must register exactly what a fresh
  // host did, and prepareLookups must succeed. Each sample build must then match its reference
  // trace and summary.
  try {
    host.initialize();
  } catch (const std::exception& e) {
    return "afterwards initialize failed: " + std::string(e.what());
  }
  if (const auto registered = registrationSummary(host); registered != init.registered) {
    return "afterwards initialize registered other items: " +
           firstDifference(init.registered, registered);
  }
  try {
    host.prepareLookups();
  } catch (const std::exception& e) {
    return "afterwards prepareLookups failed: " + std::string(e.what());
  }
  for (const SampleBuild& sample : samples) {
    if (auto wrong = runsAsBefore(host, sample.operation, sample.reference); !wrong.empty()) {
      return wrong;
    }
  }
  return {};
}

}  // namespace

// Each swept position gets a fresh host from componentFile with the fault armed at that position.
// The checks run in order, and each runs only if the ones before it passed: the reported error,
// the Init operation it ended in, recovery on the same host, and then that nothing the host made
// outlives it.
void sweepInit(const InitReference& init, const std::vector<SampleBuild>& samples,
               std::uint64_t stride, SweepTally& tally) {
  tally.counted(init.hostCalls.size());
  for (const std::uint64_t at : sweptPositions(init.hostCalls.size(), stride)) {
    const std::string& source = init.hostCalls[at - 1];
    const std::string& running = init.runningInit[at - 1];
    auto host = host::openReferenceHost(componentFile());
    auto& recorder = host->recorder();
    recorder.setEnabled(true);
    recorder.armFault(at, faultAt(at));
    std::optional<Error> error;
    std::string wrong;
    try {
      host->initialize();
    } catch (const Error& e) {
      error = e;
    } catch (const std::exception& e) {
      wrong = "raised an exception that is no dd::Error: " + std::string(e.what());
    }
    recorder.disarmFault();
    recorder.setEnabled(false);
    if (wrong.empty()) wrong = faultMismatch(error, at, source);
    // faultMismatch returns empty only when error holds a value, so error can be dereferenced
    // here.
    if (wrong.empty()) wrong = endedIn(recorder.calls(), running, *error);
    recorder.clear();
    if (wrong.empty()) wrong = recovers(*host, init, samples);
    // What the failed Init left goes with the host; a cycle would keep these alive.
    const std::weak_ptr<IDDDataModel> dataModel = host->dataModel();
    const std::weak_ptr<host::Kernel> kernel = host->kernel();
    const std::weak_ptr<host::ComponentModel> componentModel = host->componentModel();
    host.reset();
    if (wrong.empty() && (!dataModel.expired() || !kernel.expired() || !componentModel.expired())) {
      wrong = "the data model, kernel or component model outlived the host";
    }
    if (wrong.empty()) {
      tally.held();
    } else {
      // The message also names the Init operation that was running when the faulted call was made.
      tally.failed("Init, " + position(at, init.hostCalls.size(), source) + " in " + running +
                   ": " + wrong);
    }
  }
}

}  // namespace dd::testing
