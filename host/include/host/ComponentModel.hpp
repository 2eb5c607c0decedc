#pragma once
// The ComponentModel argument of the reference host: item registry, diagnostic log, and
// the method contexts of method runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/HostObject.hpp"
#include "host/MethodContext.hpp"
#include "host/Registry.hpp"
#include "host/ValueStore.hpp"
#include "hostmodel/Identity.hpp"

namespace dd::host {

class ComponentModel final : public HostObject, public IComponentModel {
 public:
  /// Answers the name of the command whose number is `number`, or nothing.
  using CommandFinder = std::function<std::optional<std::string>(std::int16_t number)>;

  ComponentModel(std::shared_ptr<CallRecorder> recorder, std::shared_ptr<ItemRegistry> registry,
                 std::shared_ptr<host::DiagnosticLog> log, std::shared_ptr<ValueStore> values);

  std::shared_ptr<IDDItemRegistry> Items() override;
  std::shared_ptr<IDDDiagnosticLog> DiagnosticLog() override;
  /// A new MethodContext for the body `name`, sharing the current run's script and log.
  ObjectPtr CreateMethodContext(std::shared_ptr<IDDReference>& obj, std::string& name) override;

  /// Starts a new run: contexts made from now on share `script` and a new, empty log.
  const std::shared_ptr<MethodRunState>& startRun(MethodScript script);
  /// The run that new contexts join (an empty script and log until a run is started).
  const std::shared_ptr<MethodRunState>& currentRun() const noexcept { return run_; }

  /// How SendCommand finds commands by number; none finds nothing.
  void setCommandFinder(CommandFinder finder) { findCommand_ = std::move(finder); }
  std::optional<std::string> findCommand(std::int16_t number) const;

 private:
  std::shared_ptr<ItemRegistry> registry_;
  std::shared_ptr<host::DiagnosticLog> log_;
  std::shared_ptr<ValueStore> values_;
  std::shared_ptr<MethodRunState> run_;
  CommandFinder findCommand_;
};

}  // namespace dd::host
