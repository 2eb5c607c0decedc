#pragma once
// Records the host calls a component makes during each data model operation, and compiles
// them into a program that a ReplayDataModel runs without the component.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostCallCapture.hpp"
#include "replay/ReplayStep.hpp"

namespace dd::replay {

/// The recorded calls of one data model operation, in the order made.
struct RecordedSegment {
  struct Call {
    /// Empty for a creation.
    ObjectPtr target;
    /// "IDDVariable.Label", or the class name for a creation.
    std::string operation;
    std::vector<host::CapturedArgument> arguments;
    /// The object made or answered; empty when none.
    ObjectPtr result;
    bool failed = false;
  };
  std::string operation;
  std::vector<host::CapturedArgument> inputs;
  std::vector<Call> calls;
};

/// One data model operation, compiled: the slots its object inputs fill, and its steps.
struct CompiledSegment {
  std::string operation;
  /// The item name the operation was given; empty for an Init operation.
  std::string item;
  std::vector<std::optional<std::size_t>> inputSlots;
  std::vector<ReplayStep> steps;
};

/// The whole recorded session, ready to replay.
struct ReplayProgram {
  std::vector<CompiledSegment> segments;
  /// Per slot, the interface every step uses it as; nullptr where steps differ.
  std::vector<Caster> casters;
  /// Host calls and creations, over all segments.
  std::size_t stepCount = 0;
};

/// Runs every step of the program with StepRun::kBookkeepingOnly, outside any host: the
/// replay's own share of a replayed build.
void runBookkeeping(const ReplayProgram& program);

/// A capture to hand to CallRecorder::setCapture while a host runs against the component.
class ReplayLog final : public host::HostCallCapture {
 public:
  void enterDataModel(std::string_view operation,
                      std::vector<host::CapturedArgument> arguments) override;
  void leaveDataModel() noexcept override;
  void beginHostCall(const ObjectPtr& target, std::string_view interface,
                     std::string_view operation,
                     std::vector<host::CapturedArgument> arguments) override;
  void endHostCall(const ObjectPtr* result, bool failed) noexcept override;
  void created(std::string_view className, const ObjectPtr& object) override;

  const std::vector<RecordedSegment>& segments() const noexcept { return segments_; }

  /// Binds every recorded call to its operation. Raises std::logic_error naming the call
  /// when one cannot be replayed (an operation no binder knows, an object the replay cannot
  /// know).
  std::shared_ptr<const ReplayProgram> compile() const;

 private:
  bool recording() const noexcept { return inside_ && depth_ == 0; }

  std::vector<RecordedSegment> segments_;
  bool inside_ = false;
  std::size_t depth_ = 0;
  // Whether each open host call (outermost first) is one this log recorded.
  std::vector<bool> open_;
};

}  // namespace dd::replay
