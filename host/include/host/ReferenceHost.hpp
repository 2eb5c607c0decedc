#pragma once
// The reference host: an in-memory host around one loaded data model. It owns the call
// recorder, the value store, the diagnostic log, the item registry, the kernel, the
// component model, CommandList and RelationList, and the state of method runs, and it
// installs its classes on the thread that constructs it.
//
// Use a host on the thread that made it, and destroy hosts of one thread in the reverse
// order of their making: each puts back the class table that was installed before it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/CallRecorder.hpp"
#include "host/Command.hpp"
#include "host/ComponentModel.hpp"
#include "host/Grouping.hpp"
#include "host/ItemId.hpp"
#include "host/Kernel.hpp"
#include "host/Menu.hpp"
#include "host/Method.hpp"
#include "host/MethodContext.hpp"
#include "host/Registry.hpp"
#include "host/Relation.hpp"
#include "host/ValueStore.hpp"
#include "host/Variable.hpp"
#include "hostmodel/DataModel.hpp"
#include "hostmodel/Error.hpp"
#include "hostmodel/KernelInformation.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::host {

/// An item built by ReferenceHost::buildAny: its kind and the object the plug-in handed back.
struct BuiltItem {
  std::int32_t kind;
  ObjectPtr object;
};

/// How a method run ended.
struct MethodRun {
  /// Every builtin the run called, also when it failed.
  std::shared_ptr<MethodLog> log;
  /// The error that ended the run; nothing when it completed.
  std::optional<Error> error;

  bool completed() const noexcept { return !error.has_value(); }
};

class ReferenceHost {
 public:
  /// The code table variables that other variables copy descriptions from.
  // clang-format off
  static constexpr std::array<std::string_view, 7> kCodeTables = {
      "units_code",
      "company_identification_code",
      "transfer_function_code",
      "alarm_selection_code",
      "write_protect_code",
      "physical_signaling_codes",
      "flag_assignment",
  };
  // clang-format on

  /// A host around `dataModel` (Nothing raises errc::kNothing). The kernel information is
  /// kept for the inspector; the host itself does not ask it.
  explicit ReferenceHost(std::shared_ptr<IDDDataModel> dataModel,
                         std::shared_ptr<IKernelInformation> information = nullptr);
  ~ReferenceHost();
  ReferenceHost(const ReferenceHost&) = delete;
  ReferenceHost& operator=(const ReferenceHost&) = delete;

  /// Calls the eight Init operations: variables, commands, menus, edit displays, methods,
  /// relations, arrays, collections. It starts from an empty registry, CommandList and
  /// RelationList, so a host whose Init failed part-way registers as a fresh one when it
  /// runs Init again.
  void initialize();

  /// The registered object of that name, or nullptr.
  std::shared_ptr<Variable> variable(std::string_view name) const;
  std::shared_ptr<HartCommand> command(std::string_view name) const;
  std::shared_ptr<Menu> menu(std::string_view name) const;
  std::shared_ptr<Method> method(std::string_view name) const;
  std::shared_ptr<Relation> relation(std::string_view name) const;
  std::shared_ptr<ItemArray> itemArray(std::string_view name) const;
  std::shared_ptr<ItemCollection> collection(std::string_view name) const;

  // Build helpers: each calls the matching Compute operation with a copy of the name and
  // the registered object, and answers the object the plug-in handed back. A name that is
  // not registered under that kind raises errc::kInvalidArgument; a result that is Nothing
  // or no object of this host raises too.

  /// ComputeVarAttrs. The enumeration entries of the variable's type are emptied first, so
  /// the result shows the entries of this build only (a conditional enumeration keeps no
  /// entries of an earlier branch).
  std::shared_ptr<Variable> buildVariable(std::string_view name);
  /// ComputeVarType, emptying the entries first as buildVariable does.
  std::shared_ptr<Variable> buildVariableType(std::string_view name);
  /// ComputeVarValidity.
  bool variableValidity(std::string_view name);
  /// ComputeCmdAttrs. The command's transaction list is emptied first: the builder appends
  /// its transactions to it.
  std::shared_ptr<HartCommand> buildCommand(std::string_view name);
  std::shared_ptr<Menu> buildMenu(std::string_view name);
  std::shared_ptr<Method> buildMethod(std::string_view name);
  /// ComputeMethodValidity.
  bool methodValidity(std::string_view name);
  /// ComputeUnitSpecifier.
  std::shared_ptr<Relation> buildRelation(std::string_view name);
  std::shared_ptr<ItemArray> buildArray(std::string_view name);
  std::shared_ptr<ItemCollection> buildCollection(std::string_view name);
  /// Builds the item of that name, whatever its kind (kinds tried in ItemKind order).
  BuiltItem buildAny(std::string_view name);

  /// Builds every collection, then every item array, then the code table variables
  /// (kCodeTables; those not registered are skipped), so that other builders can look
  /// them up.
  void prepareLookups();

  /// Runs the body of the registered method `name` (ExecuteMethodBody with the method's
  /// reference and `inAbort`, false as a host starts a method) under `script`. An error of
  /// the run is answered in the result, with the builtins called so far; a name that is no
  /// registered method raises errc::kInvalidArgument.
  MethodRun runMethod(std::string_view name, MethodScript script = {}, Boolean inAbort = kFalse);

  ValueStore& values() noexcept { return *values_; }
  DiagnosticLog& log() noexcept { return *log_; }
  CallRecorder& recorder() noexcept { return *recorder_; }
  ItemRegistry& registry() noexcept { return *registry_; }
  const ItemIdList& commandList() const noexcept { return *commandList_; }
  const ItemIdList& relationList() const noexcept { return *relationList_; }
  const std::shared_ptr<Kernel>& kernel() const noexcept { return kernel_; }
  const std::shared_ptr<ComponentModel>& componentModel() const noexcept { return componentModel_; }
  const std::shared_ptr<IDDDataModel>& dataModel() const noexcept { return dataModel_; }
  const std::shared_ptr<IKernelInformation>& kernelInformation() const noexcept {
    return information_;
  }

 private:
  template <class T>
  std::shared_ptr<T> registered(std::string_view name, std::int32_t kind) const;
  template <class T, class I>
  std::shared_ptr<T> build(std::string_view operation, std::string_view name, std::int32_t kind,
                           std::shared_ptr<I> (IDDDataModel::*compute)(
                               IDDDataModel::KernelPtr, IDDDataModel::ComponentModelPtr,
                               std::string&, std::shared_ptr<I>&));
  template <class T, class I>
  bool validity(std::string_view operation, std::string_view name, std::int32_t kind,
                Boolean (IDDDataModel::*compute)(IDDDataModel::KernelPtr,
                                                 IDDDataModel::ComponentModelPtr, std::string&,
                                                 std::shared_ptr<I>&));
  void clearVariableEntries(std::string_view name) const;
  std::optional<std::string> commandNumbered(std::int16_t number);

  std::shared_ptr<IDDDataModel> dataModel_;
  std::shared_ptr<IKernelInformation> information_;
  std::shared_ptr<CallRecorder> recorder_;
  std::shared_ptr<ValueStore> values_;
  rt::HostClassScope classes_;
  std::shared_ptr<DiagnosticLog> log_;
  std::shared_ptr<ItemRegistry> registry_;
  std::shared_ptr<Kernel> kernel_;
  std::shared_ptr<ComponentModel> componentModel_;
  std::shared_ptr<ItemIdList> commandList_;
  std::shared_ptr<ItemIdList> relationList_;
};

/// Loads the component file, creates its "DDDataModel" and "KernelInformation" and makes a
/// host around them. Raises what loading and creating raise.
std::unique_ptr<ReferenceHost> openReferenceHost(const std::filesystem::path& componentFile);

}  // namespace dd::host
