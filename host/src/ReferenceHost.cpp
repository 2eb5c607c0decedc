// The reference host facade.

#include "host/ReferenceHost.hpp"

#include <utility>

#include "host/HostClasses.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::host {
namespace {

constexpr std::string_view kDataModelClass = "DDDataModel";
constexpr std::string_view kDataModel = "IDDDataModel";

// Turns a null data model into an error at construction, so every later call may dereference
// dataModel_.
std::shared_ptr<IDDDataModel> requireModel(std::shared_ptr<IDDDataModel> dataModel) {
  if (!dataModel) raiseNothing("ReferenceHost", "the data model");
  return dataModel;
}

}  // namespace

// Every host object here receives the same recorder, and the component model shares the registry,
// diagnostic log and value store, so all calls land in one record.
ReferenceHost::ReferenceHost(std::shared_ptr<IDDDataModel> dataModel,
                             std::shared_ptr<IKernelInformation> information)
    : dataModel_(requireModel(std::move(dataModel))),
      information_(std::move(information)),
      recorder_(std::make_shared<CallRecorder>()),
      values_(std::make_shared<ValueStore>()),
      classes_(makeHostClasses(recorder_, values_)),
      log_(std::make_shared<DiagnosticLog>(recorder_)),
      registry_(std::make_shared<ItemRegistry>(recorder_)),
      kernel_(std::make_shared<Kernel>(recorder_, registry_)),
      componentModel_(std::make_shared<ComponentModel>(recorder_, registry_, log_, values_)),
      commandList_(std::make_shared<ItemIdList>(recorder_)),
      relationList_(std::make_shared<ItemIdList>(recorder_)) {
  // Lets method contexts turn a command number into a name through this host. The lambda captures
  // this, which is why the destructor clears it.
  componentModel_->setCommandFinder(
      [this](std::int16_t number) { return commandNumbered(number); });
}

ReferenceHost::~ReferenceHost() {
  // Contexts that outlive the host must not reach it.
  componentModel_->setCommandFinder(nullptr);
}

void ReferenceHost::initialize() {
  using Init = void (IDDDataModel::*)(IDDDataModel::ComponentModelPtr, IDDDataModel::ItemIdListPtr,
                                      IDDDataModel::ItemIdListPtr);
  struct Step {
    std::string_view operation;
    Init init;
  };
  // The Init calls run in this fixed order, one traced call each, and every call receives the same
  // component model and the same two shared lists.
  static constexpr Step kSteps[] = {
      {"InitVariables", &IDDDataModel::InitVariables},
      {"InitCommands", &IDDDataModel::InitCommands},
      {"InitMenus", &IDDDataModel::InitMenus},
      {"InitEditDisplays", &IDDDataModel::InitEditDisplays},
      {"InitMethods", &IDDDataModel::InitMethods},
      {"InitRelations", &IDDDataModel::InitRelations},
      {"InitArrays", &IDDDataModel::InitArrays},
      {"InitCollections", &IDDDataModel::InitCollections},
  };
  // What an earlier, failed Init registered would stay beside the new registrations.
  registry_->clear();
  // The command and relation lists are filled by the Init calls, so they are emptied too, letting
  // a repeated initialize start from nothing.
  commandList_->clear();
  relationList_->clear();
  for (const Step& step : kSteps) {
    // Local copies give the traced call lvalues that it can pass by reference and also record as
    // arguments.
    IDDDataModel::ComponentModelPtr componentModel = componentModel_;
    IDDDataModel::ItemIdListPtr commands = commandList_;
    IDDDataModel::ItemIdListPtr relations = relationList_;
    traced(
        *recorder_, 0, kDataModelClass, kDataModel, step.operation,
        [&] { ((*dataModel_).*step.init)(componentModel, commands, relations); }, componentModel,
        commands, relations);
  }
}

// Unlike the plain accessors below, this throws an invalid argument error when itemAs finds
// nothing under that kind and name.
template <class T>
std::shared_ptr<T> ReferenceHost::registered(std::string_view name, std::int32_t kind) const {
  auto object = registry_->itemAs<T>(name, kind);
  if (!object) {
    throw Error(
        errc::kInvalidArgument, "ReferenceHost",
        "no " + std::string(itemKindName(kind)) + " named " + quotedText(name) + " is registered");
  }
  return object;
}

// Looks up the registered object, then passes it with the kernel and component model to the data
// model's compute call under a trace. What comes back must be a host T. The name is copied because
// the call takes a mutable string reference.
template <class T, class I>
std::shared_ptr<T> ReferenceHost::build(
    std::string_view operation, std::string_view name, std::int32_t kind,
    std::shared_ptr<I> (IDDDataModel::*compute)(IDDDataModel::KernelPtr,
                                                IDDDataModel::ComponentModelPtr, std::string&,
                                                std::shared_ptr<I>&)) {
  std::shared_ptr<I> obj = registered<T>(name, kind);
  std::string nameCopy(name);
  IDDDataModel::KernelPtr kernel = kernel_;
  IDDDataModel::ComponentModelPtr componentModel = componentModel_;
  const std::shared_ptr<I> result = traced(
      *recorder_, 0, kDataModelClass, kDataModel, operation,
      [&] { return ((*dataModel_).*compute)(kernel, componentModel, nameCopy, obj); }, kernel,
      componentModel, nameCopy, obj);
  // The data model may hand back a different object than obj; only its type is checked here.
  return requireHost<T>(result, Source(kDataModel, operation), "the object handed back");
}

// Follows the same path as build, but the compute call returns a Boolean. That result is wrapped
// for the trace and then turned into a bool by isTrue.
template <class T, class I>
bool ReferenceHost::validity(std::string_view operation, std::string_view name, std::int32_t kind,
                             Boolean (IDDDataModel::*compute)(IDDDataModel::KernelPtr,
                                                              IDDDataModel::ComponentModelPtr,
                                                              std::string&, std::shared_ptr<I>&)) {
  std::shared_ptr<I> obj = registered<T>(name, kind);
  std::string nameCopy(name);
  IDDDataModel::KernelPtr kernel = kernel_;
  IDDDataModel::ComponentModelPtr componentModel = componentModel_;
  const AsBoolean valid = traced(
      *recorder_, 0, kDataModelClass, kDataModel, operation,
      [&] { return AsBoolean{((*dataModel_).*compute)(kernel, componentModel, nameCopy, obj)}; },
      kernel, componentModel, nameCopy, obj);
  return isTrue(valid.value);
}

// These accessors return null for an unknown name instead of throwing.
std::shared_ptr<Variable> ReferenceHost::variable(std::string_view name) const {
  return registry_->itemAs<Variable>(name, ItemKind::kVariable);
}

std::shared_ptr<HartCommand> ReferenceHost::command(std::string_view name) const {
  return registry_->itemAs<HartCommand>(name, ItemKind::kCommand);
}

std::shared_ptr<Menu> ReferenceHost::menu(std::string_view name) const {
  return registry_->itemAs<Menu>(name, ItemKind::kMenu);
}

std::shared_ptr<Method> ReferenceHost::method(std::string_view name) const {
  return registry_->itemAs<Method>(name, ItemKind::kMethod);
}

std::shared_ptr<Relation> ReferenceHost::relation(std::string_view name) const {
  return registry_->itemAs<Relation>(name, ItemKind::kUnitRelation);
}

std::shared_ptr<ItemArray> ReferenceHost::itemArray(std::string_view name) const {
  return registry_->itemAs<ItemArray>(name, ItemKind::kItemArray);
}

std::shared_ptr<ItemCollection> ReferenceHost::collection(std::string_view name) const {
  return registry_->itemAs<ItemCollection>(name, ItemKind::kCollection);
}

// Clears the type's enumeration entries before the variable is computed again, so entries from an
// earlier compute do not linger beside the new ones. A variable with no type is left as is.
void ReferenceHost::clearVariableEntries(std::string_view name) const {
  const auto target = registered<Variable>(name, ItemKind::kVariable);
  if (target->type()) target->type()->clearEntries();
}

std::shared_ptr<Variable> ReferenceHost::buildVariable(std::string_view name) {
  clearVariableEntries(name);
  return build<Variable>("ComputeVarAttrs", name, ItemKind::kVariable,
                         &IDDDataModel::ComputeVarAttrs);
}

std::shared_ptr<Variable> ReferenceHost::buildVariableType(std::string_view name) {
  clearVariableEntries(name);
  return build<Variable>("ComputeVarType", name, ItemKind::kVariable,
                         &IDDDataModel::ComputeVarType);
}

bool ReferenceHost::variableValidity(std::string_view name) {
  return validity<Variable>("ComputeVarValidity", name, ItemKind::kVariable,
                            &IDDDataModel::ComputeVarValidity);
}

std::shared_ptr<HartCommand> ReferenceHost::buildCommand(std::string_view name) {
  // The command's transactions are cleared for the same reason before its attributes are computed
  // again; an unregistered name throws first.
  registered<HartCommand>(name, ItemKind::kCommand)->transactions()->clear();
  return build<HartCommand>("ComputeCmdAttrs", name, ItemKind::kCommand,
                            &IDDDataModel::ComputeCmdAttrs);
}

std::shared_ptr<Menu> ReferenceHost::buildMenu(std::string_view name) {
  return build<Menu>("ComputeMenuAttrs", name, ItemKind::kMenu, &IDDDataModel::ComputeMenuAttrs);
}

std::shared_ptr<Method> ReferenceHost::buildMethod(std::string_view name) {
  return build<Method>("ComputeMethodAttrs", name, ItemKind::kMethod,
                       &IDDDataModel::ComputeMethodAttrs);
}

bool ReferenceHost::methodValidity(std::string_view name) {
  return validity<Method>("ComputeMethodValidity", name, ItemKind::kMethod,
                          &IDDDataModel::ComputeMethodValidity);
}

std::shared_ptr<Relation> ReferenceHost::buildRelation(std::string_view name) {
  return build<Relation>("ComputeUnitSpecifier", name, ItemKind::kUnitRelation,
                         &IDDDataModel::ComputeUnitSpecifier);
}

std::shared_ptr<ItemArray> ReferenceHost::buildArray(std::string_view name) {
  return build<ItemArray>("ComputeArrayAttrs", name, ItemKind::kItemArray,
                          &IDDDataModel::ComputeArrayAttrs);
}

std::shared_ptr<ItemCollection> ReferenceHost::buildCollection(std::string_view name) {
  return build<ItemCollection>("ComputeCollectionAttrs", name, ItemKind::kCollection,
                               &IDDDataModel::ComputeCollectionAttrs);
}

// Tries the kinds in a fixed order and builds the first kind that has the name. A name registered
// as both a variable and a menu is therefore built only as the variable. Edit displays go straight
// through build because they have no named builder.
BuiltItem ReferenceHost::buildAny(std::string_view name) {
  if (registry_->find(name, ItemKind::kVariable)) {
    return {ItemKind::kVariable, buildVariable(name)};
  }
  if (registry_->find(name, ItemKind::kCommand)) return {ItemKind::kCommand, buildCommand(name)};
  if (registry_->find(name, ItemKind::kMenu)) return {ItemKind::kMenu, buildMenu(name)};
  if (registry_->find(name, ItemKind::kEditDisplay)) {
    return {ItemKind::kEditDisplay,
            build<EditDisplay>("ComputeEditDisplayAttrs", name, ItemKind::kEditDisplay,
                               &IDDDataModel::ComputeEditDisplayAttrs)};
  }
  if (registry_->find(name, ItemKind::kMethod)) return {ItemKind::kMethod, buildMethod(name)};
  if (registry_->find(name, ItemKind::kUnitRelation)) {
    return {ItemKind::kUnitRelation, buildRelation(name)};
  }
  if (registry_->find(name, ItemKind::kItemArray)) {
    return {ItemKind::kItemArray, buildArray(name)};
  }
  if (registry_->find(name, ItemKind::kCollection)) {
    return {ItemKind::kCollection, buildCollection(name)};
  }
  throw Error(errc::kInvalidArgument, "ReferenceHost",
              "no item named " + quotedText(name) + " is registered");
}

// Builds every collection, then every array, then each code-table variable that is registered;
// code tables with no registered variable are skipped.
void ReferenceHost::prepareLookups() {
  for (const auto& name : registry_->names(ItemKind::kCollection)) buildCollection(name);
  for (const auto& name : registry_->names(ItemKind::kItemArray)) buildArray(name);
  for (const std::string_view name : kCodeTables) {
    if (variable(name)) buildVariable(name);
  }
}

// Starts a new run for the script, then executes the method body under a trace. Errors from the
// body are caught and returned together with the log rather than thrown. An unregistered method
// name still throws before any run starts.
MethodRun ReferenceHost::runMethod(std::string_view name, MethodScript script, Boolean inAbort) {
  const auto target = registered<Method>(name, ItemKind::kMethod);
  const auto& run = componentModel_->startRun(std::move(script));
  // The outcome keeps a pointer to the run's log, so builtin calls made during the body show up in
  // it.
  MethodRun outcome{run->log, std::nullopt};

  IDDDataModel::KernelPtr kernel = kernel_;
  IDDDataModel::ComponentModelPtr componentModel = componentModel_;
  std::string nameCopy(name);
  std::shared_ptr<IDDReference> obj = target->reference();
  try {
    traced(
        *recorder_, 0, kDataModelClass, kDataModel, "ExecuteMethodBody",
        [&] { dataModel_->ExecuteMethodBody(kernel, componentModel, nameCopy, obj, inAbort); },
        kernel, componentModel, nameCopy, obj, AsBoolean{inAbort});
  } catch (const Error& e) {
    outcome.error = e;
  } catch (const std::exception& e) {
    outcome.error = Error(errc::kFailed, std::string(kDataModel) + ".ExecuteMethodBody", e.what());
  }
  return outcome;
}

// Returns the name of the first command in list order whose number matches, or nothing if none
// matches. Each unbuilt command met before the match is built along the way. A command that still
// has no number after building is built again on a later search.
std::optional<std::string> ReferenceHost::commandNumbered(std::int16_t number) {
  // Numbers are known only once a command is built; build the ones not built yet, in list
  // order, until one has the number.
  for (const auto& id : commandList_->entries()) {
    const auto candidate = command(id->name());
    // Ids in the list whose command is not registered are skipped.
    if (!candidate) continue;
    if (!candidate->number()) buildCommand(id->name());
    if (candidate->number() == number) return id->name();
  }
  return std::nullopt;
}

}  // namespace dd::host
