// Replaying the recorded data model operations.

#include "replay/ReplayDataModel.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "hostmodel/Error.hpp"
#include "hostmodel/HostModel.hpp"

namespace dd::replay {

// Throws std::invalid_argument for a null program; every later operation reads program_ without
// checking it.
ReplayDataModel::ReplayDataModel(std::shared_ptr<const ReplayProgram> program)
    : program_(std::move(program)) {
  if (!program_) throw std::invalid_argument("ReplayDataModel: no program");
  // One slot per caster: compile sizes casters to the number of slots it handed out, so every slot
  // index a segment or step names is in range.
  slots_.resize(program_->casters.size());
  // Each slot gets its caster before any fill, because Slot::fill casts with it; a nullptr caster
  // (a slot used as different interfaces) leaves typed null, and Slot::as then falls back to
  // dynamic_cast.
  for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].caster = program_->casters[i];
}

// Checks the bound before indexing, so a call after the last recorded operation raises instead of
// reading past the end; a mismatch leaves next_ where it was, so position() still names the
// expected operation.
void ReplayDataModel::replay(std::string_view operation, std::string_view item,
                             std::initializer_list<ObjectPtr> inputs) {
  if (next_ >= program_->segments.size() || program_->segments[next_].operation != operation ||
      program_->segments[next_].item != item) {
    throw std::logic_error("replay out of step: " + std::string(operation) + " of \"" +
                           std::string(item) + "\" was not recorded here");
  }
  // next_ advances before the steps run, so if a step raises, this operation still counts as
  // replayed and the next call is matched against the following segment.
  const CompiledSegment& segment = program_->segments[next_++];
  std::size_t i = 0;
  // Inputs pair with inputSlots by position; an input with no slot (text, or an object recorded as
  // null) and any input beyond the recorded ones are dropped.
  for (const ObjectPtr& input : inputs) {
    if (i < segment.inputSlots.size() && segment.inputSlots[i])
      slots_[*segment.inputSlots[i]].fill(input);
    ++i;
  }
  // Steps run in the recorded order with StepRun::kCall, so a slot filled by a call's answer is
  // filled before the later steps that read it.
  for (const ReplayStep& step : segment.steps) step(slots_, StepRun::kCall);
}

// Init operations replay with an empty item, matching compile, which only sets an item from a text
// input; their three objects fill the slots recorded for the model and the two lists.
void ReplayDataModel::InitVariables(ComponentModelPtr model, ItemIdListPtr commands,
                                    ItemIdListPtr relations) {
  replay("InitVariables", {}, {model, commands, relations});
}

void ReplayDataModel::InitCommands(ComponentModelPtr model, ItemIdListPtr commands,
                                   ItemIdListPtr relations) {
  replay("InitCommands", {}, {model, commands, relations});
}

void ReplayDataModel::InitMenus(ComponentModelPtr model, ItemIdListPtr commands,
                                ItemIdListPtr relations) {
  replay("InitMenus", {}, {model, commands, relations});
}

void ReplayDataModel::InitEditDisplays(ComponentModelPtr model, ItemIdListPtr commands,
                                       ItemIdListPtr relations) {
  replay("InitEditDisplays", {}, {model, commands, relations});
}

void ReplayDataModel::InitMethods(ComponentModelPtr model, ItemIdListPtr commands,
                                  ItemIdListPtr relations) {
  replay("InitMethods", {}, {model, commands, relations});
}

void ReplayDataModel::InitRelations(ComponentModelPtr model, ItemIdListPtr commands,
                                    ItemIdListPtr relations) {
  replay("InitRelations", {}, {model, commands, relations});
}

void ReplayDataModel::InitArrays(ComponentModelPtr model, ItemIdListPtr commands,
                                 ItemIdListPtr relations) {
  replay("InitArrays", {}, {model, commands, relations});
}

void ReplayDataModel::InitCollections(ComponentModelPtr model, ItemIdListPtr commands,
                                      ItemIdListPtr relations) {
  replay("InitCollections", {}, {model, commands, relations});
}

std::shared_ptr<IDDVariable> ReplayDataModel::ComputeVarAttrs(KernelPtr kernel,
                                                              ComponentModelPtr model,
                                                              std::string& name,
                                                              std::shared_ptr<IDDVariable>& obj) {
  // Inputs follow the recorded order: the third is nullptr because the name was recorded as text,
  // whose inputSlots entry is empty, and this keeps obj at index 3 so it fills the slot the
  // recorded object had. The answer is obj itself; the replayed steps act on it through that slot.
  replay("ComputeVarAttrs", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDVariable> ReplayDataModel::ComputeVarType(KernelPtr kernel,
                                                             ComponentModelPtr model,
                                                             std::string& name,
                                                             std::shared_ptr<IDDVariable>& obj) {
  // Same pattern for every Compute operation: name must equal the item recorded for this segment,
  // or replay raises std::logic_error.
  replay("ComputeVarType", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDHartCommand> ReplayDataModel::ComputeCmdAttrs(
    KernelPtr kernel, ComponentModelPtr model, std::string& name,
    std::shared_ptr<IDDHartCommand>& obj) {
  replay("ComputeCmdAttrs", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDMenu> ReplayDataModel::ComputeMenuAttrs(KernelPtr kernel,
                                                           ComponentModelPtr model,
                                                           std::string& name,
                                                           std::shared_ptr<IDDMenu>& obj) {
  replay("ComputeMenuAttrs", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDEditDisplay> ReplayDataModel::ComputeEditDisplayAttrs(
    KernelPtr kernel, ComponentModelPtr model, std::string& name,
    std::shared_ptr<IDDEditDisplay>& obj) {
  replay("ComputeEditDisplayAttrs", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDMethod> ReplayDataModel::ComputeMethodAttrs(KernelPtr kernel,
                                                               ComponentModelPtr model,
                                                               std::string& name,
                                                               std::shared_ptr<IDDMethod>& obj) {
  replay("ComputeMethodAttrs", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDRefreshRelation> ReplayDataModel::ComputeRefreshSpecifier(
    KernelPtr kernel, ComponentModelPtr model, std::string& name,
    std::shared_ptr<IDDRefreshRelation>& obj) {
  replay("ComputeRefreshSpecifier", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDRelation> ReplayDataModel::ComputeUnitSpecifier(
    KernelPtr kernel, ComponentModelPtr model, std::string& name,
    std::shared_ptr<IDDRelation>& obj) {
  replay("ComputeUnitSpecifier", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDWriteAsOneRelation> ReplayDataModel::ComputeWriteAsOneSpecifier(
    KernelPtr kernel, ComponentModelPtr model, std::string& name,
    std::shared_ptr<IDDWriteAsOneRelation>& obj) {
  replay("ComputeWriteAsOneSpecifier", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDItemArray> ReplayDataModel::ComputeArrayAttrs(
    KernelPtr kernel, ComponentModelPtr model, std::string& name,
    std::shared_ptr<IDDItemArray>& obj) {
  replay("ComputeArrayAttrs", name, {kernel, model, nullptr, obj});
  return obj;
}

std::shared_ptr<IDDItemCollection> ReplayDataModel::ComputeCollectionAttrs(
    KernelPtr kernel, ComponentModelPtr model, std::string& name,
    std::shared_ptr<IDDItemCollection>& obj) {
  replay("ComputeCollectionAttrs", name, {kernel, model, nullptr, obj});
  return obj;
}

Boolean ReplayDataModel::ComputeVarValidity(KernelPtr kernel, ComponentModelPtr model,
                                            std::string& name, std::shared_ptr<IDDVariable>& obj) {
  replay("ComputeVarValidity", name, {kernel, model, nullptr, obj});
  // Validity is read from the host object after the replayed steps ran against it, not taken from
  // the recording.
  return deref(obj).Valid();
}

Boolean ReplayDataModel::ComputeMethodValidity(KernelPtr kernel, ComponentModelPtr model,
                                               std::string& name, std::shared_ptr<IDDMethod>& obj) {
  replay("ComputeMethodValidity", name, {kernel, model, nullptr, obj});
  return deref(obj).Valid();
}

void ReplayDataModel::ExecuteMethodBody(KernelPtr kernel, ComponentModelPtr model,
                                        std::string& name, std::shared_ptr<IDDReference>& obj,
                                        Boolean&) {
  replay("ExecuteMethodBody", name, {kernel, model, nullptr, obj});
}

std::shared_ptr<ICollection> ReplayDataModel::GetCompilerAttrs() {
  // Always raises dd::Error without consuming a segment, so position() and the next expected
  // operation are unchanged.
  throw Error(errc::kFailed, "ReplayDataModel.GetCompilerAttrs", "not recorded");
}

}  // namespace dd::replay
