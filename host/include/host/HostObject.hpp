#pragma once
// The base of every object of the reference host: its serial number, its class name for
// the call trace, and the helpers that keep every operation recorded and every bad
// argument a clear dd::Error.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/CallRecorder.hpp"
#include "host/ErrorSource.hpp"
#include "host/HostCallCapture.hpp"
#include "hostmodel/Error.hpp"
#include "hostmodel/Object.hpp"

namespace dd::host {

class HostObject : public virtual IObject, public std::enable_shared_from_this<HostObject> {
 public:
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  /// The object's serial number: #1 for the first object of a host.
  std::uint64_t serial() const noexcept { return serial_; }
  /// The host class without type library, for example "DDVariable".
  std::string_view className() const noexcept { return className_; }
  /// The interface whose operations the object records, for example "IDDVariable".
  std::string_view interfaceName() const noexcept { return interface_; }

 protected:
  /// `className` and `interface` must be texts that live as long as the program
  /// (string literals or kInterfaceName constants).
  HostObject(std::shared_ptr<CallRecorder> recorder, std::string_view className,
             std::string_view interface);
  ~HostObject() override = default;

  const std::shared_ptr<CallRecorder>& recorder() const noexcept { return recorder_; }

  /// Runs `body` as the recorded operation `operation` of this object's interface.
  template <class Body, class... Args>
  auto call(std::string_view operation, Body&& body, const Args&... arguments) {
    if (HostCallCapture* capture = recorder_->capture()) [[unlikely]] {
      return captured(*capture, operation, std::forward<Body>(body), arguments...);
    }
    return traced(*recorder_, serial_, className_, interface_, operation, std::forward<Body>(body),
                  arguments...);
  }

  /// As call, and hands the call, its arguments and an object result to `capture`.
  template <class Body, class... Args>
  auto captured(HostCallCapture& capture, std::string_view operation, Body&& body,
                const Args&... arguments) {
    using Result = std::invoke_result_t<Body&>;
    ObjectPtr self = weak_from_this().lock();
    if (!self) self = ObjectPtr(ObjectPtr(), static_cast<IObject*>(this));
    capture.beginHostCall(self, interface_, operation,
                          std::vector<CapturedArgument>{captureArgument(arguments)...});
    try {
      if constexpr (std::is_void_v<Result>) {
        traced(*recorder_, serial_, className_, interface_, operation, std::forward<Body>(body),
               arguments...);
        capture.endHostCall(nullptr, false);
      } else {
        Result result = traced(*recorder_, serial_, className_, interface_, operation,
                               std::forward<Body>(body), arguments...);
        if constexpr (std::is_convertible_v<const Result&, ObjectPtr>) {
          const ObjectPtr object = result;
          capture.endHostCall(&object, false);
        } else {
          capture.endHostCall(nullptr, false);
        }
        return result;
      }
    } catch (...) {
      capture.endHostCall(nullptr, true);
      throw;
    }
  }

  /// "IDDVariable.SetHandling": the source of the errors an operation raises.
  Source source(std::string_view operation) const { return Source(interface_, operation); }

 private:
  std::shared_ptr<CallRecorder> recorder_;
  std::string_view className_;
  std::string_view interface_;
  std::uint64_t serial_;
};

/// `object` as the reference host's class T. Nothing stays Nothing; any other object raises
/// errc::kNoInterface, since the host can only keep objects it knows how to read back.
template <class T, class From>
std::shared_ptr<T> asHost(const std::shared_ptr<From>& object, const Source& source,
                          std::string_view what) {
  if (!object) return nullptr;
  if (auto typed = std::dynamic_pointer_cast<T>(object)) return typed;
  throw Error(errc::kNoInterface, source.text(),
              std::string(what) + " is not an object of the reference host");
}

/// As asHost, but Nothing raises errc::kNothing.
template <class T, class From>
std::shared_ptr<T> requireHost(const std::shared_ptr<From>& object, const Source& source,
                               std::string_view what) {
  if (!object) raiseNothing(source, what);
  return asHost<T>(object, source, what);
}

/// Inserts `item` by a list position: 0, or a position beyond the end, appends; n >= 1
/// inserts before the n-th entry (1-based), so 1 puts it in front. A negative position
/// raises errc::kOutOfRange.
template <class T>
void insertAtPosition(std::vector<T>& list, T item, std::int32_t position, const Source& source) {
  checkNotNegative(position, source, "list position");
  const auto count = static_cast<std::int64_t>(list.size());
  if (position == 0 || position > count) {
    list.push_back(std::move(item));
  } else {
    list.insert(list.begin() + (position - 1), std::move(item));
  }
}

}  // namespace dd::host
