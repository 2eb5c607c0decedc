// DDDataModel: each operation hands its arguments to its dispatcher or registration.

#include "frame/DataModel.hpp"

#include "frame/CheckedCasts.hpp"
#include "frame/Dispatch.hpp"
#include "registration/Registration.hpp"
#include "runtime/Services.hpp"

namespace dd::plugin {

// The scope comes first so that every checked cast made while registering shares this operation's
// notes. Both id lists are ignored here.
void DataModel::InitVariables(ComponentModelPtr ComponentModel, ItemIdListPtr, ItemIdListPtr) {
  const OperationScope operation;
  registerVariables(ComponentModel);
}

// Only the second parameter, CommandList, is passed on; the third is ignored.
void DataModel::InitCommands(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                             ItemIdListPtr) {
  const OperationScope operation;
  registerCommands(ComponentModel, CommandList);
}

void DataModel::InitMenus(ComponentModelPtr ComponentModel, ItemIdListPtr, ItemIdListPtr) {
  const OperationScope operation;
  registerMenus(ComponentModel);
}

// No OperationScope is opened, since nothing is registered and no host object is used.
void DataModel::InitEditDisplays(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) {
  // The device description has no edit displays.
}

// Methods register with neither id list.
void DataModel::InitMethods(ComponentModelPtr ComponentModel, ItemIdListPtr, ItemIdListPtr) {
  const OperationScope operation;
  registerMethods(ComponentModel);
}

// Unlike InitCommands, this passes the third list, RelationList, and ignores the second.
void DataModel::InitRelations(ComponentModelPtr ComponentModel, ItemIdListPtr,
                              ItemIdListPtr RelationList) {
  const OperationScope operation;
  registerRelations(ComponentModel, RelationList);
}

// Array items register through registerItemArrays; both lists are unused.
void DataModel::InitArrays(ComponentModelPtr ComponentModel, ItemIdListPtr, ItemIdListPtr) {
  const OperationScope operation;
  registerItemArrays(ComponentModel);
}

// Collections, like arrays and menus, register without the lists.
void DataModel::InitCollections(ComponentModelPtr ComponentModel, ItemIdListPtr, ItemIdListPtr) {
  const OperationScope operation;
  registerCollections(ComponentModel);
}

// Finds the variable's row in kVariableBuilders and runs its attributes member. Under the
// BuilderTable rule, an item with no builder gets Obj back unchanged.
std::shared_ptr<IDDVariable> DataModel::ComputeVarAttrs(KernelPtr Kernel,
                                                        ComponentModelPtr ComponentModel,
                                                        std::string& Name,
                                                        std::shared_ptr<IDDVariable>& Obj) {
  const OperationScope operation;
  return dispatchMember<&VariableBuilder::attributes>(kVariableBuilders, Kernel, ComponentModel,
                                                      Name, Obj);
}

// Opens no scope of its own because ComputeVarAttrs opens one, so a type request builds and
// returns exactly what an attributes request would.
std::shared_ptr<IDDVariable> DataModel::ComputeVarType(KernelPtr Kernel,
                                                       ComponentModelPtr ComponentModel,
                                                       std::string& Name,
                                                       std::shared_ptr<IDDVariable>& Obj) {
  // Type information is built together with every other attribute of the variable.
  return ComputeVarAttrs(Kernel, ComponentModel, Name, Obj);
}

// The dispatch's return value is dropped, and the answer is whatever Obj reports after the
// validity builder has run. With no builder, that is Obj's prior state.
Boolean DataModel::ComputeVarValidity(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                      std::string& Name, std::shared_ptr<IDDVariable>& Obj) {
  const OperationScope operation;
  dispatchMember<&VariableBuilder::validity>(kVariableBuilders, Kernel, ComponentModel, Name, Obj);
  return deref(Obj).Valid();
}

// Commands, menus, relations, arrays and collections go through dispatchAttributes with no member
// selector. Variables and methods instead pick attributes or validity from one builder table.
std::shared_ptr<IDDHartCommand> DataModel::ComputeCmdAttrs(KernelPtr Kernel,
                                                           ComponentModelPtr ComponentModel,
                                                           std::string& Name,
                                                           std::shared_ptr<IDDHartCommand>& Obj) {
  const OperationScope operation;
  return dispatchAttributes(kCommandBuilders, Kernel, ComponentModel, Name, Obj);
}

// Menus share the single-builder path with commands.
std::shared_ptr<IDDMenu> DataModel::ComputeMenuAttrs(KernelPtr Kernel,
                                                     ComponentModelPtr ComponentModel,
                                                     std::string& Name,
                                                     std::shared_ptr<IDDMenu>& Obj) {
  const OperationScope operation;
  return dispatchAttributes(kMenuBuilders, Kernel, ComponentModel, Name, Obj);
}

// Returns Obj untouched without opening a scope, as the refresh and write-as-one specifiers do.
std::shared_ptr<IDDEditDisplay> DataModel::ComputeEditDisplayAttrs(
    KernelPtr, ComponentModelPtr, std::string&, std::shared_ptr<IDDEditDisplay>& Obj) {
  return Obj;  // no items of this kind
}

// The same table, kMethodBuilders, serves both attributes and validity; only the selected member
// differs.
std::shared_ptr<IDDMethod> DataModel::ComputeMethodAttrs(KernelPtr Kernel,
                                                         ComponentModelPtr ComponentModel,
                                                         std::string& Name,
                                                         std::shared_ptr<IDDMethod>& Obj) {
  const OperationScope operation;
  return dispatchMember<&MethodBuilder::attributes>(kMethodBuilders, Kernel, ComponentModel, Name,
                                                    Obj);
}

// As in ComputeVarValidity, the dispatch result is dropped and the answer is read from Obj.
Boolean DataModel::ComputeMethodValidity(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                         std::string& Name, std::shared_ptr<IDDMethod>& Obj) {
  const OperationScope operation;
  dispatchMember<&MethodBuilder::validity>(kMethodBuilders, Kernel, ComponentModel, Name, Obj);
  return deref(Obj).Valid();
}

// The scope opened here is the outermost one for the body, so any abort methods it runs and any
// host callbacks it triggers join this operation instead of starting new ones. InAbort is passed
// through by reference.
void DataModel::ExecuteMethodBody(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                  std::string& Name, std::shared_ptr<IDDReference>& Obj,
                                  Boolean& InAbort) {
  const OperationScope operation;
  dispatchMethodBody(Kernel, ComponentModel, Name, Obj, InAbort);
}

std::shared_ptr<IDDRefreshRelation> DataModel::ComputeRefreshSpecifier(
    KernelPtr, ComponentModelPtr, std::string&, std::shared_ptr<IDDRefreshRelation>& Obj) {
  return Obj;  // no items of this kind
}

// Unit specifiers are built through kRelationBuilders.
std::shared_ptr<IDDRelation> DataModel::ComputeUnitSpecifier(KernelPtr Kernel,
                                                             ComponentModelPtr ComponentModel,
                                                             std::string& Name,
                                                             std::shared_ptr<IDDRelation>& Obj) {
  const OperationScope operation;
  return dispatchAttributes(kRelationBuilders, Kernel, ComponentModel, Name, Obj);
}

std::shared_ptr<IDDWriteAsOneRelation> DataModel::ComputeWriteAsOneSpecifier(
    KernelPtr, ComponentModelPtr, std::string&, std::shared_ptr<IDDWriteAsOneRelation>& Obj) {
  return Obj;  // no items of this kind
}

std::shared_ptr<IDDItemArray> DataModel::ComputeArrayAttrs(KernelPtr Kernel,
                                                           ComponentModelPtr ComponentModel,
                                                           std::string& Name,
                                                           std::shared_ptr<IDDItemArray>& Obj) {
  // The scope is opened before dispatch so that casts inside the array builder share one
  // operation.
  const OperationScope operation;
  return dispatchAttributes(kItemArrayBuilders, Kernel, ComponentModel, Name, Obj);
}

std::shared_ptr<IDDItemCollection> DataModel::ComputeCollectionAttrs(
    KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
    std::shared_ptr<IDDItemCollection>& Obj) {
  const OperationScope operation;
  return dispatchAttributes(kCollectionBuilders, Kernel, ComponentModel, Name, Obj);
}

// Opens no scope; each call asks the runtime for a new collection and adds nothing to it.
std::shared_ptr<ICollection> DataModel::GetCompilerAttrs() {
  // The plug-in declares no compiler attributes.
  return rt::newCollection();
}

}  // namespace dd::plugin
