#pragma once
// The fault sweep: an operation is run once to count its host calls, then once per swept
// position with that call failing. At every position the operation must end with exactly
// the injected error, and afterwards the same host must run it again as before the fault.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SessionOperations.hpp"
#include "host/CallRecorder.hpp"
#include "host/ReferenceHost.hpp"
#include "host/ValueStore.hpp"

namespace dd::testing {

/// The fault injected at `position`. Its description names the position, so an error kept
/// from an earlier position cannot pass for this one.
host::InjectedFault faultAt(std::uint64_t position);

/// Empty when `outcome` is the fault of `position` raised as `source`; else what is wrong.
std::string faultMismatch(const std::optional<Error>& outcome, std::uint64_t position,
                          const std::string& source);

/// Positions swept and held, and what went wrong at the first others.
class SweepTally {
 public:
  void held() {
    ++swept_;
    ++held_;
  }
  void failed(std::string what);
  void counted(std::uint64_t calls) { counted_ += calls; }

  std::uint64_t swept() const noexcept { return swept_; }
  std::uint64_t heldCount() const noexcept { return held_; }
  /// Host calls of the operations swept.
  std::uint64_t countedCalls() const noexcept { return counted_; }
  /// The first failures, described (later ones are only counted).
  const std::vector<std::string>& failures() const noexcept { return failures_; }

 private:
  static constexpr std::size_t kShown = 25;
  std::uint64_t swept_ = 0;
  std::uint64_t held_ = 0;
  std::uint64_t counted_ = 0;
  std::vector<std::string> failures_;
};

/// What a run of an operation without faults leaves: the summary later runs must match.
struct OperationReference {
  /// The operation's recorded calls, serials numbered by first appearance.
  std::vector<std::string> trace;
  /// What it left (OperationResult::summary).
  std::vector<std::string> summary;
  /// The fault source of each host call: entry N-1 for position N.
  std::vector<std::string> hostCalls;
  /// The host's current values afterwards.
  host::ValueStore::Entries valuesAfter;
};

/// Runs `operation` on `host` counting its host calls and sweeps its positions. Answers the
/// reference run, or nothing when the operation fails without a fault (a failure of its own).
std::optional<OperationReference> sweepOperation(host::ReferenceHost& host,
                                                 const SessionOperation& operation,
                                                 std::uint64_t stride, SweepTally& tally);

/// A build the Init sweep repeats on each host whose Init failed, with the reference run
/// of that build in the session.
struct SampleBuild {
  SessionOperation operation;
  OperationReference reference;
};

/// The Init operations of a fresh host, counted: the fault source of each host call and
/// the Init operation ("IDDDataModel.InitMenus") that makes it.
struct InitReference {
  std::vector<std::string> hostCalls;
  std::vector<std::string> runningInit;
  /// The count the recorder kept, which must match the calls recorded.
  std::uint64_t counted = 0;
  /// What Init left in the host (registrationSummary).
  std::vector<std::string> registered;
};

/// What the Init operations left in the host: every registry entry ("variable tag"), in
/// order, then CommandList and RelationList.
std::vector<std::string> registrationSummary(host::ReferenceHost& host);

/// Counts the host calls of initialize() on `host`, which must be fresh.
InitReference countInit(host::ReferenceHost& host);

/// Fails each swept position of Init on a fresh host; that host then initializes again,
/// prepares its lookups and repeats `samples` as the session built them.
void sweepInit(const InitReference& init, const std::vector<SampleBuild>& samples,
               std::uint64_t stride, SweepTally& tally);

}  // namespace dd::testing
