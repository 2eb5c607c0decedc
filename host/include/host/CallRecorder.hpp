#pragma once
// The call recorder: every operation the plug-in calls on a host object, and every host
// object created through the host's classes, in order.
//
// Each host object gets a serial number when it is made (#1, #2, ...), whether or not
// recording is on, so a trace taken later still names objects made earlier. While
// recording is off, a call costs one test of a flag: no text is formatted.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/DisplayText.hpp"
#include "host/HostCallCapture.hpp"

namespace dd::host {

/// One recorded call, or one object creation (operation "new").
struct RecordedCall {
  /// 1 for the first record; counting goes on across CallRecorder::clear().
  std::uint64_t sequence = 0;
  /// The serial of the object called (or created); 0 for the plug-in's data model.
  std::uint64_t serial = 0;
  /// The host class, without type library ("DDVariable", "DDKernel").
  std::string className;
  /// "IDDVariable.SetHandling", or "new" for a creation.
  std::string operation;
  /// The arguments as display texts, in order.
  std::vector<std::string> arguments;
  /// The result as display text; none for an operation that answers nothing.
  std::optional<std::string> result;
  /// The message of an error the call raised; the call then has no result.
  std::optional<std::string> error;

  friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

/// One line per record: `#2 IDDItemId.Init("units_code", 0)`,
/// `#1 IDDVariable.Reference() -> #3`, `new DDItemId -> #2`,
/// `#4 IDDItemIdList.Item(7) raised "IDDItemIdList.Item: ..."`. Calls into the plug-in's
/// data model (serial 0) show no serial.
std::string format(const RecordedCall& call);

/// A host call made to fail on purpose: the error it raises instead of running.
struct InjectedFault {
  /// The error number the failing call raises.
  std::int32_t number = static_cast<std::int32_t>(0x80040DEDu);
  /// Its description; the source is the failing operation ("IDDVariable.SetHandling").
  std::string description = "injected host failure";
};

class CallRecorder {
 public:
  /// The token of a call that was not recorded.
  static constexpr std::uint64_t kNotRecorded = 0;

  bool enabled() const noexcept { return enabled_; }
  void setEnabled(bool on) noexcept { enabled_ = on; }

  /// The next object serial; counted also while recording is off.
  std::uint64_t assignSerial() noexcept { return ++lastSerial_; }

  /// Records an object creation (when enabled).
  void recordCreation(std::uint64_t serial, std::string_view className);
  /// Records the start of a call and answers its token (its sequence number), or
  /// kNotRecorded when disabled. Calls made while this one runs come after it.
  std::uint64_t begin(std::uint64_t serial, std::string_view className, std::string_view interface,
                      std::string_view operation, std::vector<std::string> arguments);
  /// Completes the call of `token` with its result (none for an operation without one).
  void finish(std::uint64_t token, std::optional<std::string> result);
  /// Completes the call of `token` with the error it raised.
  void fail(std::uint64_t token, std::string message);

  /// Counts the host's calls (every operation of a host object, and every creation of one
  /// through the host's classes) from now on; with `failAt` N > 0 the N-th raises `fault`
  /// instead of running, once. Calls the host makes into the component are not counted.
  void armFault(std::uint64_t failAt, InjectedFault fault = {});
  /// Stops counting and failing.
  void disarmFault() noexcept { counting_ = false; }
  /// Host calls counted since armFault.
  std::uint64_t hostCallsCounted() const noexcept { return counted_; }
  bool countingHostCalls() const noexcept { return counting_; }
  /// Counts one host call, `interface.operation` (or "new" and the class for a creation);
  /// raises the injected fault when it is the one.
  void hostCall(std::string_view interface, std::string_view operation);

  /// Hands the component's calls to `capture` from now on (nullptr: to nobody). The
  /// recorder does not own it; it must outlive its use.
  void setCapture(HostCallCapture* capture) noexcept { capture_ = capture; }
  HostCallCapture* capture() const noexcept { return capture_; }

  const std::vector<RecordedCall>& calls() const noexcept { return calls_; }
  /// Forgets the records (serials and sequence numbers go on counting).
  void clear() noexcept { calls_.clear(); }

 private:
  RecordedCall* find(std::uint64_t token);

  bool enabled_ = false;
  bool counting_ = false;
  std::uint64_t counted_ = 0;
  std::uint64_t failAt_ = 0;
  InjectedFault fault_;
  HostCallCapture* capture_ = nullptr;
  std::uint64_t lastSerial_ = 0;
  std::uint64_t lastSequence_ = 0;
  std::vector<RecordedCall> calls_;
};

/// Runs `body` as the operation `interface.operation` of the object (serial, className)
/// and records it with the display texts of `arguments` and of its result. Errors pass
/// through unchanged, after being recorded.
template <class Body, class... Args>
auto traced(CallRecorder& recorder, std::uint64_t serial, std::string_view className,
            std::string_view interface, std::string_view operation, Body&& body,
            const Args&... arguments) {
  using Result = std::invoke_result_t<Body&>;
  // Serial 0 is the component's data model: calls into it are the host's own doing.
  if (serial != 0 && recorder.countingHostCalls()) recorder.hostCall(interface, operation);
  HostCallCapture* capture = serial == 0 ? recorder.capture() : nullptr;
  if (capture) [[unlikely]] {
    capture->enterDataModel(operation,
                            std::vector<CapturedArgument>{captureArgument(arguments)...});
  }
  const DataModelScope scope{capture};
  if (!recorder.enabled()) return body();
  const std::uint64_t token = recorder.begin(serial, className, interface, operation,
                                             std::vector<std::string>{displayText(arguments)...});
  try {
    if constexpr (std::is_void_v<Result>) {
      body();
      recorder.finish(token, std::nullopt);
    } else {
      Result result = body();
      recorder.finish(token, displayText(result));
      return result;
    }
  } catch (const std::exception& e) {
    recorder.fail(token, e.what());
    throw;
  }
}

}  // namespace dd::host
