// Recording and compiling a replay.

#include "replay/ReplayLog.hpp"

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <variant>

#include "runtime/HostClasses.hpp"

namespace dd::replay {

// Opens a new segment for every data model operation; its arguments become the segment's inputs,
// from which compile takes the item and the input slots.
void ReplayLog::enterDataModel(std::string_view operation,
                               std::vector<host::CapturedArgument> arguments) {
  segments_.push_back(RecordedSegment{std::string(operation), std::move(arguments), {}});
  inside_ = true;
}

// Only stops recording; the segment stays last, and calls until the next enterDataModel are
// ignored.
void ReplayLog::leaveDataModel() noexcept {
  inside_ = false;
}

void ReplayLog::beginHostCall(const ObjectPtr& target, std::string_view interface,
                              std::string_view operation,
                              std::vector<host::CapturedArgument> arguments) {
  // recording() is read before depth_ rises, so only an outermost host call inside a data model
  // operation is recorded. Example: begin A (depth 0, recorded), begin B (depth 1, not recorded),
  // end B, end A.
  const bool record = recording();
  // A flag is pushed for every call, recorded or not, so each endHostCall pops the flag of its own
  // begin.
  open_.push_back(record);
  ++depth_;
  if (!record) return;
  std::string name;
  name.append(interface).append(".").append(operation);
  // The "interface.operation" name is what findOperation looks up at compile; result and failed
  // are set by endHostCall.
  segments_.back().calls.push_back({target, std::move(name), std::move(arguments), nullptr, false});
}

void ReplayLog::endHostCall(const ObjectPtr* result, bool failed) noexcept {
  --depth_;
  const bool recorded = open_.back();
  open_.pop_back();
  if (!recorded) return;
  auto& call = segments_.back().calls.back();
  if (result) call.result = *result;
  call.failed = failed;
}

// A creation has no target, which compile uses to tell it from a call; only creations made outside
// any open host call are kept.
void ReplayLog::created(std::string_view className, const ObjectPtr& object) {
  if (!recording()) return;
  segments_.back().calls.push_back({nullptr, std::string(className), {}, object, false});
}

namespace {

// Slots by recorded object: an object gets its slot where the replay first learns it (an
// input of a data model operation, a creation, an answer) and keeps it.
class SlotTable {
 public:
  std::size_t learn(const ObjectPtr& object) {
    // try_emplace keeps an object's first slot; a new object gets the next index. Example:
    // learning A, B, then A again gives 0, 1, 0.
    const auto [it, added] = slots_.try_emplace(object.get(), slots_.size());
    return it->second;
  }
  // Unlike learn, never adds: an object used before the replay met it raises std::logic_error
  // naming where.
  std::size_t known(const ObjectPtr& object, std::string_view where) const {
    const auto it = slots_.find(object.get());
    if (it == slots_.end()) {
      throw std::logic_error("replay of " + std::string(where) +
                             ": an object the replay has not met before");
    }
    return it->second;
  }
  std::size_t size() const noexcept { return slots_.size(); }

 private:
  std::unordered_map<const IObject*, std::size_t> slots_;
};

BoundArgument boundArgument(const host::CapturedArgument& argument, const SlotTable& slots,
                            std::string_view where) {
  return std::visit(
      [&](const auto& value) -> BoundArgument {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, ObjectPtr>) {
          if (!value) return ObjectSlot{};
          return ObjectSlot{slots.known(value, where)};
        } else {
          return value;
        }
      },
      argument);
}

ReplayStep creation(std::string className, std::size_t slot) {
  // In bookkeeping mode a creation does nothing; in a call it makes a host object of the recorded
  // class and fills its slot.
  return [className = std::move(className), slot](Slots& slots, StepRun run) {
    if (run == StepRun::kCall) slots[slot].fill(rt::createHostObject(className));
  };
}

}  // namespace

void runBookkeeping(const ReplayProgram& program) {
  // Fresh, empty slots without casters: bookkeeping steps only pass their arguments.
  Slots slots(program.casters.size());
  for (const auto& segment : program.segments) {
    for (const auto& step : segment.steps) step(slots, StepRun::kBookkeepingOnly);
  }
}

std::shared_ptr<const ReplayProgram> ReplayLog::compile() const {
  auto program = std::make_shared<ReplayProgram>();
  SlotTable slots;
  // Per slot: the interface its steps use it as, or a conflict.
  std::unordered_map<std::size_t, Caster> uses;
  // A slot used as two different interfaces gets nullptr, which Slot::as answers with
  // dynamic_cast. Example: slot 3 used as IDDVariable, then as IDDMenu, ends with nullptr.
  auto use = [&](std::size_t slot, Caster caster) {
    const auto [it, added] = uses.try_emplace(slot, caster);
    if (!added && it->second != caster) it->second = nullptr;
  };
  for (const auto& segment : segments_) {
    CompiledSegment compiled{segment.operation, {}, {}, {}};
    for (const auto& input : segment.inputs) {
      // The item is the last text input of the segment.
      if (const auto* text = std::get_if<std::string>(&input)) compiled.item = *text;
      const auto* object = std::get_if<ObjectPtr>(&input);
      compiled.inputSlots.push_back(object && *object ? std::optional(slots.learn(*object))
                                                      : std::nullopt);
    }
    for (const auto& call : segment.calls) {
      if (!call.target) {
        compiled.steps.push_back(creation(call.operation, slots.learn(call.result)));
        continue;
      }
      const OperationBinder binder = findOperation(call.operation);
      if (!binder) throw std::logic_error("no replay for the operation " + call.operation);
      // The target must already have a slot, from an input, a creation or an earlier answer.
      StepSpec spec{
          call.operation, slots.known(call.target, call.operation), {}, std::nullopt, call.failed};
      for (const auto& argument : call.arguments) {
        spec.arguments.push_back(boundArgument(argument, slots, call.operation));
      }
      // The answer is learned after the arguments are bound, so only later steps can read it.
      if (call.result) spec.result = slots.learn(call.result);
      BoundStep bound = binder(std::move(spec));
      for (const auto& [slot, caster] : bound.uses) use(slot, caster);
      compiled.steps.push_back(std::move(bound.run));
    }
    program->stepCount += compiled.steps.size();
    program->segments.push_back(std::move(compiled));
  }
  // Slots that no step uses keep a nullptr caster.
  program->casters.assign(slots.size(), nullptr);
  for (const auto& [slot, caster] : uses) program->casters[slot] = caster;
  return program;
}

}  // namespace dd::replay
