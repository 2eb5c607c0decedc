#pragma once
// IDDDataModel: the eight Init operations that register the items, the Compute operations
// that build an item's attributes into the host's object, and ExecuteMethodBody.
//
// Kernel and ComponentModel pass by value; Name, Obj and InAbort by reference. A Compute
// operation stores its result back into the caller's Obj and returns it; a name that
// matches no item leaves Obj as it was and returns it.

#include <memory>
#include <string>
#include <string_view>

#include "hostmodel/Boolean.hpp"
#include "hostmodel/Command.hpp"
#include "hostmodel/Grouping.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/Menu.hpp"
#include "hostmodel/Method.hpp"
#include "hostmodel/Object.hpp"
#include "hostmodel/Relation.hpp"
#include "hostmodel/Services.hpp"
#include "hostmodel/Variable.hpp"

namespace dd {

class IDDDataModel : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDDataModel";

  using KernelPtr = std::shared_ptr<IDDKernel>;
  using ComponentModelPtr = std::shared_ptr<IComponentModel>;
  using ItemIdListPtr = std::shared_ptr<IDDItemIdList>;

  virtual void InitVariables(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                             ItemIdListPtr RelationList) = 0;
  virtual void InitCommands(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                            ItemIdListPtr RelationList) = 0;
  virtual void InitMenus(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                         ItemIdListPtr RelationList) = 0;
  virtual void InitEditDisplays(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                                ItemIdListPtr RelationList) = 0;
  virtual void InitMethods(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                           ItemIdListPtr RelationList) = 0;
  virtual void InitRelations(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                             ItemIdListPtr RelationList) = 0;
  virtual void InitArrays(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                          ItemIdListPtr RelationList) = 0;
  virtual void InitCollections(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                               ItemIdListPtr RelationList) = 0;

  virtual std::shared_ptr<IDDVariable> ComputeVarAttrs(KernelPtr Kernel,
                                                       ComponentModelPtr ComponentModel,
                                                       std::string& Name,
                                                       std::shared_ptr<IDDVariable>& Obj) = 0;
  /// Builds the same attributes as ComputeVarAttrs.
  virtual std::shared_ptr<IDDVariable> ComputeVarType(KernelPtr Kernel,
                                                      ComponentModelPtr ComponentModel,
                                                      std::string& Name,
                                                      std::shared_ptr<IDDVariable>& Obj) = 0;
  /// Runs the variable's validity builder and answers IDDVariable::Valid of Obj.
  virtual Boolean ComputeVarValidity(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                     std::string& Name, std::shared_ptr<IDDVariable>& Obj) = 0;
  virtual std::shared_ptr<IDDHartCommand> ComputeCmdAttrs(KernelPtr Kernel,
                                                          ComponentModelPtr ComponentModel,
                                                          std::string& Name,
                                                          std::shared_ptr<IDDHartCommand>& Obj) = 0;
  virtual std::shared_ptr<IDDMenu> ComputeMenuAttrs(KernelPtr Kernel,
                                                    ComponentModelPtr ComponentModel,
                                                    std::string& Name,
                                                    std::shared_ptr<IDDMenu>& Obj) = 0;
  virtual std::shared_ptr<IDDEditDisplay> ComputeEditDisplayAttrs(
      KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
      std::shared_ptr<IDDEditDisplay>& Obj) = 0;
  virtual std::shared_ptr<IDDMethod> ComputeMethodAttrs(KernelPtr Kernel,
                                                        ComponentModelPtr ComponentModel,
                                                        std::string& Name,
                                                        std::shared_ptr<IDDMethod>& Obj) = 0;
  /// Runs the method's validity builder and answers IDDMethod::Valid of Obj.
  virtual Boolean ComputeMethodValidity(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                        std::string& Name, std::shared_ptr<IDDMethod>& Obj) = 0;
  /// Runs the body of the method `Name`; the host passes InAbort false.
  virtual void ExecuteMethodBody(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                 std::string& Name, std::shared_ptr<IDDReference>& Obj,
                                 Boolean& InAbort) = 0;
  virtual std::shared_ptr<IDDRefreshRelation> ComputeRefreshSpecifier(
      KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
      std::shared_ptr<IDDRefreshRelation>& Obj) = 0;
  virtual std::shared_ptr<IDDRelation> ComputeUnitSpecifier(KernelPtr Kernel,
                                                            ComponentModelPtr ComponentModel,
                                                            std::string& Name,
                                                            std::shared_ptr<IDDRelation>& Obj) = 0;
  virtual std::shared_ptr<IDDWriteAsOneRelation> ComputeWriteAsOneSpecifier(
      KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
      std::shared_ptr<IDDWriteAsOneRelation>& Obj) = 0;
  virtual std::shared_ptr<IDDItemArray> ComputeArrayAttrs(KernelPtr Kernel,
                                                          ComponentModelPtr ComponentModel,
                                                          std::string& Name,
                                                          std::shared_ptr<IDDItemArray>& Obj) = 0;
  virtual std::shared_ptr<IDDItemCollection> ComputeCollectionAttrs(
      KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
      std::shared_ptr<IDDItemCollection>& Obj) = 0;
  /// A new, empty collection on every call: the plug-in declares no compiler attributes.
  virtual std::shared_ptr<ICollection> GetCompilerAttrs() = 0;
};

}  // namespace dd
