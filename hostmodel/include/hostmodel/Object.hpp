#pragma once
// The root of every host and plug-in object, and the checked "use as interface" helpers.
//
// Object handles are std::shared_ptr; an empty pointer is "Nothing". Asking an object for
// one of its interfaces is a checked cast: a failed cast or a use of Nothing raises
// dd::Error, never a null dereference.

#include <memory>
#include <string>
#include <string_view>

#include "hostmodel/Error.hpp"

namespace dd {

/// Every interface derives (virtually) from IObject, so one object can offer several
/// interfaces and any of them can be asked for the others.
class IObject {
 public:
  virtual ~IObject() = default;

 protected:
  IObject() = default;
  IObject(const IObject&) = default;
  IObject& operator=(const IObject&) = default;
};

using ObjectPtr = std::shared_ptr<IObject>;

/// The error raised where Nothing was used as an I.
template <class I>
Error nothingError() {
  return Error(errc::kNothing, std::string(I::kInterfaceName),
               "object reference is Nothing where an " + std::string(I::kInterfaceName) +
                   " was needed");
}

/// The error raised where an object that does not offer I was used as an I.
template <class I>
Error noInterfaceError() {
  return Error(errc::kNoInterface, std::string(I::kInterfaceName),
               "the object does not offer the interface " + std::string(I::kInterfaceName));
}

/// Uses `object` as interface I. Raises errc::kNothing for Nothing and errc::kNoInterface
/// when the object does not offer I. I must declare `kInterfaceName`.
template <class I, class From>
std::shared_ptr<I> use(const std::shared_ptr<From>& object) {
  if (!object) throw nothingError<I>();
  if (auto typed = std::dynamic_pointer_cast<I>(object)) return typed;
  throw noInterfaceError<I>();
}

/// Dereferences a handle of interface I, raising errc::kNothing instead of dereferencing
/// Nothing.
template <class I>
I& deref(const std::shared_ptr<I>& object) {
  if (!object) throw nothingError<I>();
  return *object;
}

/// Assigns `object` to a variable of interface I: Nothing stays Nothing, any other object
/// must offer I (errc::kNoInterface otherwise).
template <class I, class From>
std::shared_ptr<I> as(const std::shared_ptr<From>& object) {
  if (!object) return nullptr;
  return use<I>(object);
}

}  // namespace dd
