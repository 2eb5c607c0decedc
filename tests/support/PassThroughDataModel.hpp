/*
 * Gives tests an IDDDataModel whose eight Init operations register nothing and whose Compute
 * operations return the object they are given. The two validity operations return the object's own
 * Valid(), method bodies do nothing, and there are no compiler attributes. A test's model derives
 * from it and overrides only the operations its items need, using id() and registerItem() to put
 * items into the component the way the plug-in does.
 */
#pragma once
// A data model for tests that describes nothing: every Init registers no item and every
// Compute operation hands the host's object back unchanged. A test's own model derives from
// it and overrides only what it describes; registerItem and id do what the plug-in does.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "hostmodel/HostModel.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::testing {

// Every operation is public and overridable, so a derived model can replace any one of them and
// keep the pass-through behaviour for the rest.
class PassThroughDataModel : public IDDDataModel {
 public:
  // None of the Init operations touches the component or the two lists, so the host sees no items
  // unless a derived model registers some.
  void InitVariables(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitCommands(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitMenus(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitEditDisplays(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitMethods(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitRelations(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitArrays(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitCollections(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}

  // Hands back the same shared pointer it was given, so whatever the host set on the object before
  // the call is what it gets back.
  std::shared_ptr<IDDVariable> ComputeVarAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                               std::shared_ptr<IDDVariable>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDVariable> ComputeVarType(KernelPtr, ComponentModelPtr, std::string&,
                                              std::shared_ptr<IDDVariable>& obj) override {
    return obj;
  }
  // Unlike the other Compute operations this one calls into `obj`, so it needs a non-null object.
  // The validity is whatever the object already holds.
  Boolean ComputeVarValidity(KernelPtr, ComponentModelPtr, std::string&,
                             std::shared_ptr<IDDVariable>& obj) override {
    return obj->Valid();
  }
  std::shared_ptr<IDDHartCommand> ComputeCmdAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                                  std::shared_ptr<IDDHartCommand>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDMenu> ComputeMenuAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                            std::shared_ptr<IDDMenu>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDEditDisplay> ComputeEditDisplayAttrs(
      KernelPtr, ComponentModelPtr, std::string&, std::shared_ptr<IDDEditDisplay>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDMethod> ComputeMethodAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                                std::shared_ptr<IDDMethod>& obj) override {
    return obj;
  }
  Boolean ComputeMethodValidity(KernelPtr, ComponentModelPtr, std::string&,
                                std::shared_ptr<IDDMethod>& obj) override {
    return obj->Valid();
  }
  // Leaves the reference and the Boolean out-parameter exactly as the caller passed them.
  void ExecuteMethodBody(KernelPtr, ComponentModelPtr, std::string&, std::shared_ptr<IDDReference>&,
                         Boolean&) override {}
  std::shared_ptr<IDDRefreshRelation> ComputeRefreshSpecifier(
      KernelPtr, ComponentModelPtr, std::string&,
      std::shared_ptr<IDDRefreshRelation>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDRelation> ComputeUnitSpecifier(KernelPtr, ComponentModelPtr, std::string&,
                                                    std::shared_ptr<IDDRelation>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDWriteAsOneRelation> ComputeWriteAsOneSpecifier(
      KernelPtr, ComponentModelPtr, std::string&,
      std::shared_ptr<IDDWriteAsOneRelation>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDItemArray> ComputeArrayAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                                  std::shared_ptr<IDDItemArray>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDItemCollection> ComputeCollectionAttrs(
      KernelPtr, ComponentModelPtr, std::string&,
      std::shared_ptr<IDDItemCollection>& obj) override {
    return obj;
  }
  // No compiler attributes: the caller gets a null collection.
  std::shared_ptr<ICollection> GetCompilerAttrs() override { return nullptr; }

 protected:
  /// A new host item id.
  static std::shared_ptr<IDDItemId> id(std::string_view name, std::int32_t kind) {
    // Makes the host object for the id first and then initialises it with the name and the kind.
    auto itemId = rt::New<IDDItemId>();
    itemId->Init(name, kind);
    return itemId;
  }

  /// Registers one item as the plug-in does: a new host object of class I with its id, added
  /// to the component's items, and the id also to `list` when one is given.
  template <class I>
  static void registerItem(const ComponentModelPtr& cm, std::string_view name, std::int32_t kind,
                           const ItemIdListPtr& list = nullptr) {
    // The new id is added to `list` when one is given. The object gets the id before its reference
    // is added to the component's items, so the component never holds an object without one.
    auto object = rt::New<I>();
    auto itemId = id(name, kind);
    if (list) list->Add(itemId, 0, 0);
    object->SetId(itemId);
    cm->Items()->Add(object->Reference());
  }
};

}  // namespace dd::testing
