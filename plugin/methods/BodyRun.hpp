#pragma once
// One run of a method body, from the common start to its end.
//
// A body works only through the method context that the component model creates for it.
// Every communication (a command send, a send with status, a response code report) is
// followed by the abort check, and nothing else is: the check asks the context for the
// abort state, masks it with NOT InAbort, and when bits remain runs the abort list. Each
// abort method is looked up in the item registry (it must be a method) and its body runs
// through the method body dispatcher with the same Obj and InAbort true; then the abort
// list is fetched once more and every entry resolved through the kernel. The aborted body
// then ends.
//
// Bodies therefore send through this class, which answers what comes next:
//
//   BodyRun run(kernel, componentModel, name, object, inAbort);
//   if (run.sendCommand(42) == AfterCheck::End) return;
//   run.context().SaveValues();
//
// Nested bodies run with InAbort true, so their checks never start a further abort list.
// Errors of host calls are not caught: they end the body, and any body around it.

#include <cstdint>
#include <memory>
#include <string>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Boolean.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/Method.hpp"

namespace dd::plugin::methods {

/// What a body does after a communication and its abort check.
enum class AfterCheck {
  /// Not aborted (or running as an abort method): the body goes on with its next step.
  GoOn,
  /// Aborted: the abort methods have run and the body ends now.
  End,
};

class BodyRun {
 public:
  /// The common start: a new method context from the component model for `object` and
  /// `name` (both as the body received them), used as IDDMethodContext and as
  /// IDDMethodContextEx. A context that does not offer both raises the host-visible error.
  /// The run keeps references to the body's arguments; it lives inside the body.
  BodyRun(const KernelPtr& kernel, const ComponentModelPtr& componentModel, std::string& name,
          std::shared_ptr<IDDReference>& object, Boolean& inAbort);
  BodyRun(const BodyRun&) = delete;
  BodyRun& operator=(const BodyRun&) = delete;

  /// The context, for the builtins that are no communication (assignments, values,
  /// handling set-up).
  IDDMethodContext& context() { return *context_; }

  /// SendCommand, then the abort check.
  AfterCheck sendCommand(std::int16_t command);
  /// SendCommandWithStatus (the buffer receives the status bytes), then the abort check.
  AfterCheck sendCommandWithStatus(std::int16_t command, std::shared_ptr<IDDByteBuffer>& status);
  /// ReportResponseCode, then the abort check.
  AfterCheck reportResponseCode(std::int16_t command, std::int16_t responseCode);

 private:
  AfterCheck abortCheck();
  void runAbortMethods();
  void resolveAbortMethods();

  const KernelPtr& kernel_;
  const ComponentModelPtr& componentModel_;
  std::shared_ptr<IDDReference>& object_;
  Boolean& inAbort_;
  std::shared_ptr<IDDMethodContext> context_;
};

}  // namespace dd::plugin::methods
