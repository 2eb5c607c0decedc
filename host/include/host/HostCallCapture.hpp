#pragma once
// A hook that sees the calls a component makes on the host while the host runs one of the
// component's data model operations: the host objects it creates, and each operation it
// calls on a host object, with the arguments as values and an object result. A benchmark
// records them once and replays exactly the same calls without the component, which is
// what the host alone costs.
//
// Only the component's own calls are seen: calls that a host operation makes while it runs
// (depth > 0), and the host's calls outside a data model operation, are not.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/DisplayText.hpp"
#include "hostmodel/Object.hpp"
#include "hostmodel/Value.hpp"

namespace dd::host {

/// One argument of a captured call: integers (Booleans too) widened, texts owned, objects
/// held (Nothing is an empty ObjectPtr).
using CapturedArgument = std::variant<std::int64_t, double, std::string, Value, ObjectPtr>;

inline CapturedArgument captureArgument(std::string_view text) {
  return std::string(text);
}
inline CapturedArgument captureArgument(const std::string& text) {
  return text;
}
inline CapturedArgument captureArgument(const char* text) {
  return std::string(text);
}
inline CapturedArgument captureArgument(const Value& value) {
  return value;
}
inline CapturedArgument captureArgument(AsBoolean value) {
  return std::int64_t{value.value};
}
inline CapturedArgument captureArgument(double value) {
  return value;
}
template <std::integral T>
CapturedArgument captureArgument(T value) {
  return static_cast<std::int64_t>(value);
}
template <class T>
requires std::derived_from<T, IObject> CapturedArgument
captureArgument(const std::shared_ptr<T>& object) {
  return ObjectPtr(object);
}

class HostCallCapture {
 public:
  virtual ~HostCallCapture() = default;

  /// The host starts the data model operation `operation` with these arguments.
  virtual void enterDataModel(std::string_view operation,
                              std::vector<CapturedArgument> arguments) = 0;
  /// The data model operation has returned or raised.
  virtual void leaveDataModel() noexcept = 0;

  /// The operation `interface.operation` of `target` starts. Every begin is followed by
  /// one end, also when the operation raises. `target` owns nothing for an object that no
  /// shared pointer holds.
  virtual void beginHostCall(const ObjectPtr& target, std::string_view interface,
                             std::string_view operation,
                             std::vector<CapturedArgument> arguments) = 0;
  /// The operation of the last begin ended: `result` is its object result (nullptr when
  /// it answers no object), `failed` whether it raised.
  virtual void endHostCall(const ObjectPtr* result, bool failed) noexcept = 0;

  /// The host made an object of `className` through its classes.
  virtual void created(std::string_view className, const ObjectPtr& object) = 0;
};

/// Tells `capture` (when there is one) that the data model operation has ended, on return
/// and on raise.
class DataModelScope {
 public:
  explicit DataModelScope(HostCallCapture* capture) noexcept : capture_(capture) {}
  DataModelScope(const DataModelScope&) = delete;
  DataModelScope& operator=(const DataModelScope&) = delete;
  ~DataModelScope() {
    if (capture_) capture_->leaveDataModel();
  }

 private:
  HostCallCapture* capture_;
};

}  // namespace dd::host
