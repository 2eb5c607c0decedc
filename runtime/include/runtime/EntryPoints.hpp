#pragma once
// The entry points of a component file, as the runtime calls them.
//
// A component is a shared object that exports exactly these five functions with C
// linkage. Results are 32-bit codes: 0 success (kOk), 1 a negative answer (kFalse),
// negative numbers failures (the dd::errc numbers). A failing entry point may leave a
// fuller description with setErrorInfo() on its thread.
//
// Host and component are built with the same compiler family and standard library: the
// class factory crosses the boundary as a std::shared_ptr.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "hostmodel/Error.hpp"
#include "hostmodel/Object.hpp"
#include "runtime/Api.hpp"

namespace dd::rt {

inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kFalse = 1;

/// A component's class object: creates instances of one class and can hold the component
/// loaded.
class IClassFactory : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IClassFactory";

  virtual ObjectPtr CreateInstance() = 0;
  /// Counts a lock on the component (true) or releases one (false).
  virtual void LockServer(bool Lock) = 0;
};

/// The kinds of resource a component carries.
enum class ResourceKind : std::int32_t {
  IconGroup = 1,    ///< an .ico file image
  String = 2,       ///< one string table entry, UTF-8
  VersionBlock = 3, ///< the version block (JSON text, see Resources.hpp)
  TypeLibrary = 4,  ///< the type library (JSON text, see Resources.hpp)
};

/// Leaves an error description for the caller of a failing entry point on this thread.
DDRT_API void setErrorInfo(const Error& error);
/// Takes the error description left on this thread, if any.
DDRT_API std::optional<Error> takeErrorInfo();

}  // namespace dd::rt

extern "C" {
/// Writes the component's registration record.
using DllRegisterServerFn = std::int32_t();
/// Removes the component's registration record.
using DllUnregisterServerFn = std::int32_t();
/// Hands out the class object of a class the component implements.
using DllGetClassObjectFn = std::int32_t(const char* className,
                                         std::shared_ptr<dd::rt::IClassFactory>* factory);
/// kOk when no object of the component lives and no lock is held, else kFalse.
using DllCanUnloadNowFn = std::int32_t();
/// Points `data`/`size` at a resource of the component (valid while it stays loaded).
using DllGetResourceFn = std::int32_t(std::int32_t kind, std::int32_t id,
                                      const std::uint8_t** data, std::size_t* size);
}
