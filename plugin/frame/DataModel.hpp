/*
 * Declares the data model class that the host creates under kClassName through DllGetClassObject,
 * and that DllRegisterServer lists in the component's registration record. The Init operations
 * receive the component model and two item id lists. The Compute operations receive the kernel and
 * component model by value and the item name and the host's object by non-const reference, so an
 * implementation can replace the caller's object as well as return one. Each instance holds one
 * LiveObject, so while any DataModel exists DllCanUnloadNow answers kFalse.
 */
#pragma once
// DDDataModel: the creatable class that implements IDDDataModel. It holds nothing; every
// operation forwards its arguments to the one procedure that serves it.

#include <memory>
#include <string>

#include "frame/ModuleLock.hpp"
#include "hostmodel/DataModel.hpp"

namespace dd::plugin {

class DataModel final : public IDDDataModel {
 public:
  // DllGetClassObject compares the caller's class name exactly with this, and DllRegisterServer
  // writes it into the registration record. Renaming it changes what the host must ask for in both
  // places.
  static constexpr std::string_view kClassName = "DDDataModel";

  // Every Init operation shares one parameter list: the component model plus two item id lists
  // named for commands and relations, whichever item kind the call initialises.
  void InitVariables(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                     ItemIdListPtr RelationList) override;
  void InitCommands(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                    ItemIdListPtr RelationList) override;
  void InitMenus(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                 ItemIdListPtr RelationList) override;
  void InitEditDisplays(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                        ItemIdListPtr RelationList) override;
  void InitMethods(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                   ItemIdListPtr RelationList) override;
  void InitRelations(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                     ItemIdListPtr RelationList) override;
  void InitArrays(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                  ItemIdListPtr RelationList) override;
  void InitCollections(ComponentModelPtr ComponentModel, ItemIdListPtr CommandList,
                       ItemIdListPtr RelationList) override;

  std::shared_ptr<IDDVariable> ComputeVarAttrs(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                               std::string& Name,
                                               std::shared_ptr<IDDVariable>& Obj) override;
  std::shared_ptr<IDDVariable> ComputeVarType(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                              std::string& Name,
                                              std::shared_ptr<IDDVariable>& Obj) override;
  // The validity steps return the host's Boolean instead of an object, but they still take the
  // object by reference.
  Boolean ComputeVarValidity(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                             std::string& Name, std::shared_ptr<IDDVariable>& Obj) override;
  std::shared_ptr<IDDHartCommand> ComputeCmdAttrs(KernelPtr Kernel,
                                                  ComponentModelPtr ComponentModel,
                                                  std::string& Name,
                                                  std::shared_ptr<IDDHartCommand>& Obj) override;
  std::shared_ptr<IDDMenu> ComputeMenuAttrs(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                            std::string& Name,
                                            std::shared_ptr<IDDMenu>& Obj) override;
  std::shared_ptr<IDDEditDisplay> ComputeEditDisplayAttrs(
      KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
      std::shared_ptr<IDDEditDisplay>& Obj) override;
  std::shared_ptr<IDDMethod> ComputeMethodAttrs(KernelPtr Kernel,
                                                ComponentModelPtr ComponentModel,
                                                std::string& Name,
                                                std::shared_ptr<IDDMethod>& Obj) override;
  Boolean ComputeMethodValidity(KernelPtr Kernel, ComponentModelPtr ComponentModel,
                                std::string& Name, std::shared_ptr<IDDMethod>& Obj) override;
  // Obj here is an IDDReference rather than an IDDMethod, and InAbort is passed by reference. This
  // signature matches dispatchMethodBody, which hands both unchanged to the body of the method
  // found under Name.
  void ExecuteMethodBody(KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
                         std::shared_ptr<IDDReference>& Obj, Boolean& InAbort) override;
  std::shared_ptr<IDDRefreshRelation> ComputeRefreshSpecifier(
      KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
      std::shared_ptr<IDDRefreshRelation>& Obj) override;
  std::shared_ptr<IDDRelation> ComputeUnitSpecifier(KernelPtr Kernel,
                                                    ComponentModelPtr ComponentModel,
                                                    std::string& Name,
                                                    std::shared_ptr<IDDRelation>& Obj) override;
  std::shared_ptr<IDDWriteAsOneRelation> ComputeWriteAsOneSpecifier(
      KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
      std::shared_ptr<IDDWriteAsOneRelation>& Obj) override;
  std::shared_ptr<IDDItemArray> ComputeArrayAttrs(KernelPtr Kernel,
                                                  ComponentModelPtr ComponentModel,
                                                  std::string& Name,
                                                  std::shared_ptr<IDDItemArray>& Obj) override;
  std::shared_ptr<IDDItemCollection> ComputeCollectionAttrs(
      KernelPtr Kernel, ComponentModelPtr ComponentModel, std::string& Name,
      std::shared_ptr<IDDItemCollection>& Obj) override;
  std::shared_ptr<ICollection> GetCompilerAttrs() override;

 private:
  // Adds one to ModuleLock's object count when constructed or copied and removes it when
  // destroyed, so the component cannot report itself unloadable while a DataModel is alive. Copy
  // assignment creates no object and leaves the count alone.
  ModuleLock::LiveObject live_;
};

}  // namespace dd::plugin
