#pragma once
// Using host objects as interfaces, checked in full once per data model operation.
//
// Every host object is used as an interface only after a check that it offers it, so a
// wrong object raises dd::Error instead of crashing the component. The full check is a
// dynamic_cast, which across the component's boundary searches the object's class base by
// base and compares type names. Within one operation the objects a host hands out as one
// interface are nearly always of one class: the first object of a class is checked in
// full and where the interface lies in it is noted; a later object whose class (the
// type_info its virtual table names) is the one noted is used at that same place, a
// comparison of two pointers. An object of any other class is checked in full again.
//
// The notes hold for the outermost running operation only (`OperationScope`): each new
// operation starts without any, so no note outlives the host classes it names. Outside an
// operation every check is made in full.

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>

#include "hostmodel/Object.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::plugin {

/// Marks a data model operation running on this thread; nested operations (a method body
/// running its abort methods, a host that calls back in) belong to the outermost one.
class OperationScope {
 public:
  OperationScope() noexcept;
  ~OperationScope();
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;
};

namespace checked_casts {

/// The running operation of this thread: 0 outside any, else a number no earlier operation
/// of the thread had.
struct RunningOperation {
  std::uint64_t number = 0;
  std::uint64_t last = 0;
  std::uint32_t depth = 0;
};
inline thread_local constinit RunningOperation running{};

/// The class last checked in full as interface I during operation `operation`, and the
/// distance from its IObject to its I (modulo the address space).
struct KnownClass {
  std::uint64_t operation = 0;
  const std::type_info* type = nullptr;
  std::uintptr_t offset = 0;
};
template <class I>
inline thread_local constinit KnownClass known{};

}  // namespace checked_casts

/// Uses `object` as interface I: Nothing raises errc::kNothing, an object that does not
/// offer I errc::kNoInterface (the errors of dd::use).
template <class I>
std::shared_ptr<I> checkedUse(ObjectPtr object) {
  if (!object) throw nothingError<I>();
  IObject* const base = object.get();
  const std::type_info* const type = &typeid(*base);
  const std::uint64_t operation = checked_casts::running.number;
  checked_casts::KnownClass& known = checked_casts::known<I>;
  I* typed = nullptr;
  if (operation != 0 && known.operation == operation && known.type == type) {
    typed = reinterpret_cast<I*>(reinterpret_cast<std::uintptr_t>(base) + known.offset);
  } else {
    typed = dynamic_cast<I*>(base);
    if (!typed) throw noInterfaceError<I>();
    if (operation != 0) {
      known = {operation, type,
               reinterpret_cast<std::uintptr_t>(typed) - reinterpret_cast<std::uintptr_t>(base)};
    }
  }
  return std::shared_ptr<I>(std::move(object), typed);
}

/// Assigns `object` to a handle of interface I: Nothing stays Nothing, any other object is
/// used as I.
template <class I>
std::shared_ptr<I> checkedAs(ObjectPtr object) {
  if (!object) return nullptr;
  return checkedUse<I>(std::move(object));
}

/// A new object of interface I's creatable host class (I::kHostClass), used as I.
template <class I>
std::shared_ptr<I> newHostObject() {
  return checkedUse<I>(rt::createHostObject(I::kHostClass));
}

}  // namespace dd::plugin
