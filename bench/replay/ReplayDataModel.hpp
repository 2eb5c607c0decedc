/*
 * Runs a compiled ReplayProgram in place of the component's data model. The constructor gives
 * every slot the caster the program chose for it. Each overridden operation passes its name, item
 * and object inputs to replay, which matches them against the next compiled segment, fills that
 * segment's input slots and runs its steps against the host's objects. Slots persist across
 * operations, so an object received or answered in an earlier operation stays available to later
 * segments. Compute operations hand back the obj they were given, validity operations read Valid()
 * from it after the steps ran, and GetCompilerAttrs always raises.
 */
#pragma once
// A data model without a component: each operation the host calls replays the host calls
// the component made in the same operation of the recorded session, in order. The host
// must call the operations in the recorded order, for the same items; another order raises
// std::logic_error.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "hostmodel/DataModel.hpp"
#include "replay/ReplayLog.hpp"

namespace dd::replay {

class ReplayDataModel final : public IDDDataModel {
 public:
  // Takes a shared, read-only program; several replays can run the same compiled program, each
  // with its own slots and position.
  explicit ReplayDataModel(std::shared_ptr<const ReplayProgram> program);

  /// Data model operations replayed so far.
  std::size_t position() const noexcept { return next_; }

  // Init operations take no item; each consumes one segment recorded under the same operation
  // name.
  void InitVariables(ComponentModelPtr model, ItemIdListPtr commands,
                     ItemIdListPtr relations) override;
  void InitCommands(ComponentModelPtr model, ItemIdListPtr commands,
                    ItemIdListPtr relations) override;
  void InitMenus(ComponentModelPtr model, ItemIdListPtr commands, ItemIdListPtr relations) override;
  void InitEditDisplays(ComponentModelPtr model, ItemIdListPtr commands,
                        ItemIdListPtr relations) override;
  void InitMethods(ComponentModelPtr model, ItemIdListPtr commands,
                   ItemIdListPtr relations) override;
  void InitRelations(ComponentModelPtr model, ItemIdListPtr commands,
                     ItemIdListPtr relations) override;
  void InitArrays(ComponentModelPtr model, ItemIdListPtr commands,
                  ItemIdListPtr relations) override;
  void InitCollections(ComponentModelPtr model, ItemIdListPtr commands,
                       ItemIdListPtr relations) override;

  // Compute operations return obj itself once the recorded calls on it have been replayed.
  std::shared_ptr<IDDVariable> ComputeVarAttrs(KernelPtr kernel, ComponentModelPtr model,
                                               std::string& name,
                                               std::shared_ptr<IDDVariable>& obj) override;
  std::shared_ptr<IDDVariable> ComputeVarType(KernelPtr kernel, ComponentModelPtr model,
                                              std::string& name,
                                              std::shared_ptr<IDDVariable>& obj) override;
  // Returns what the host object's Valid() reports after the replayed steps ran.
  Boolean ComputeVarValidity(KernelPtr kernel, ComponentModelPtr model, std::string& name,
                             std::shared_ptr<IDDVariable>& obj) override;
  std::shared_ptr<IDDHartCommand> ComputeCmdAttrs(KernelPtr kernel, ComponentModelPtr model,
                                                  std::string& name,
                                                  std::shared_ptr<IDDHartCommand>& obj) override;
  std::shared_ptr<IDDMenu> ComputeMenuAttrs(KernelPtr kernel, ComponentModelPtr model,
                                            std::string& name,
                                            std::shared_ptr<IDDMenu>& obj) override;
  std::shared_ptr<IDDEditDisplay> ComputeEditDisplayAttrs(
      KernelPtr kernel, ComponentModelPtr model, std::string& name,
      std::shared_ptr<IDDEditDisplay>& obj) override;
  std::shared_ptr<IDDMethod> ComputeMethodAttrs(KernelPtr kernel, ComponentModelPtr model,
                                                std::string& name,
                                                std::shared_ptr<IDDMethod>& obj) override;
  Boolean ComputeMethodValidity(KernelPtr kernel, ComponentModelPtr model, std::string& name,
                                std::shared_ptr<IDDMethod>& obj) override;
  void ExecuteMethodBody(KernelPtr kernel, ComponentModelPtr model, std::string& name,
                         std::shared_ptr<IDDReference>& obj, Boolean& inAbort) override;
  std::shared_ptr<IDDRefreshRelation> ComputeRefreshSpecifier(
      KernelPtr kernel, ComponentModelPtr model, std::string& name,
      std::shared_ptr<IDDRefreshRelation>& obj) override;
  std::shared_ptr<IDDRelation> ComputeUnitSpecifier(KernelPtr kernel, ComponentModelPtr model,
                                                    std::string& name,
                                                    std::shared_ptr<IDDRelation>& obj) override;
  std::shared_ptr<IDDWriteAsOneRelation> ComputeWriteAsOneSpecifier(
      KernelPtr kernel, ComponentModelPtr model, std::string& name,
      std::shared_ptr<IDDWriteAsOneRelation>& obj) override;
  std::shared_ptr<IDDItemArray> ComputeArrayAttrs(KernelPtr kernel, ComponentModelPtr model,
                                                  std::string& name,
                                                  std::shared_ptr<IDDItemArray>& obj) override;
  std::shared_ptr<IDDItemCollection> ComputeCollectionAttrs(
      KernelPtr kernel, ComponentModelPtr model, std::string& name,
      std::shared_ptr<IDDItemCollection>& obj) override;
  std::shared_ptr<ICollection> GetCompilerAttrs() override;

 private:
  // Runs the next recorded operation, which must be `operation` of `item`, with these
  // inputs in the recorded order.
  void replay(std::string_view operation, std::string_view item,
              std::initializer_list<ObjectPtr> inputs);

  // Only read here; segments are indexed by next_, casters by slot number.
  std::shared_ptr<const ReplayProgram> program_;
  // One slot per program caster, filled during replay and kept across operations; slots start
  // empty, so a step calling an object in a slot not yet filled raises std::logic_error.
  Slots slots_;
  // Index of the next segment to match; equals the number of segments once everything was
  // replayed.
  std::size_t next_ = 0;
};

}  // namespace dd::replay
