// The component model: registry, diagnostic log and method contexts.

#include "host/ComponentModel.hpp"

#include <utility>

namespace dd::host {

// The members are moved in first, and then each of the three services is checked, so a null one
// raises a Nothing error naming it. A fresh MethodRunState is made here, so run_ is never null
// even before startRun.
ComponentModel::ComponentModel(std::shared_ptr<CallRecorder> recorder,
                               std::shared_ptr<ItemRegistry> registry,
                               std::shared_ptr<host::DiagnosticLog> log,
                               std::shared_ptr<ValueStore> values)
    : HostObject(std::move(recorder), "DDComponentModel", IComponentModel::kInterfaceName),
      registry_(std::move(registry)),
      log_(std::move(log)),
      values_(std::move(values)),
      run_(std::make_shared<MethodRunState>()) {
  if (!registry_) raiseNothing("DDComponentModel", "the item registry");
  if (!log_) raiseNothing("DDComponentModel", "the diagnostic log");
  if (!values_) raiseNothing("DDComponentModel", "the value store");
}

// This hands out the same registry object given at construction, upcast to its interface, so
// changes through it reach the model's own registry.
std::shared_ptr<IDDItemRegistry> ComponentModel::Items() {
  return call("Items", [&] { return std::shared_ptr<IDDItemRegistry>(registry_); });
}

std::shared_ptr<IDDDiagnosticLog> ComponentModel::DiagnosticLog() {
  return call("DiagnosticLog", [&] { return std::shared_ptr<IDDDiagnosticLog>(log_); });
}

// The context shares the value store and the current run state, and it holds the model through
// shared_from_this, so the model must already be owned by a shared_ptr. Each creation is appended
// to the run's call log with the texts of obj and name, the context's text and its depth.
ObjectPtr ComponentModel::CreateMethodContext(std::shared_ptr<IDDReference>& obj,
                                              std::string& name) {
  return call(
      "CreateMethodContext",
      [&] {
        auto self = std::static_pointer_cast<const ComponentModel>(shared_from_this());
        auto context =
            std::make_shared<MethodContext>(recorder(), values_, run_, std::move(self), name);
        run_->log->calls.push_back(BuiltinCall{name,
                                               "CreateMethodContext",
                                               {displayText(obj), displayText(name)},
                                               displayText(context),
                                               std::nullopt,
                                               context->depth(),
                                               {},
                                               std::nullopt});
        return ObjectPtr(context);
      },
      obj, name);
}

// The run state is replaced rather than cleared, so contexts made earlier keep the old state and
// only contexts created afterwards see the new script. The returned reference refers to run_ and
// stays valid only until the next startRun.
const std::shared_ptr<MethodRunState>& ComponentModel::startRun(MethodScript script) {
  run_ = std::make_shared<MethodRunState>();
  run_->script = std::move(script);
  return run_;
}

// When no command lookup function has been set, every number finds nothing.
std::optional<std::string> ComponentModel::findCommand(std::int16_t number) const {
  return findCommand_ ? findCommand_(number) : std::nullopt;
}

}  // namespace dd::host
