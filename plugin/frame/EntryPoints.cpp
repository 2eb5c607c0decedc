// The component's entry points. They are the only symbols the component exports; errors
// never cross them as exceptions: a failure returns its number and leaves the description
// with the runtime.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "frame/ClassFactory.hpp"
#include "frame/ComponentFile.hpp"
#include "frame/DataModel.hpp"
#include "frame/KernelInformation.hpp"
#include "frame/ModuleLock.hpp"
#include "resources/DeviceIdentity.hpp"
#include "resources/Resources.hpp"
#include "runtime/EntryPoints.hpp"
#include "runtime/Registry.hpp"

namespace dd::plugin {
namespace {

// Runs an entry point's work and turns an error into its number.
template <class Work>
std::int32_t guarded(std::string_view entryPoint, Work&& work) noexcept {
  // guarded is noexcept, and every handler below returns a number, so no exception crosses an
  // extern "C" entry point.
  try {
    return work();
  } catch (const Error& e) {
    // The description goes to the runtime; the caller sees only the returned number.
    rt::setErrorInfo(e);
    // A negative error number is returned as it is, while zero or a positive number becomes
    // kFailed. For example, -5 returns -5 and 3 returns errc::kFailed.
    return e.number() < 0 ? e.number() : errc::kFailed;
  } catch (const std::exception& e) {
    // Other standard exceptions keep their what() text, tagged with the entry point's name.
    rt::setErrorInfo(Error(errc::kFailed, std::string(entryPoint), e.what()));
    return errc::kFailed;
  } catch (...) {
    rt::setErrorInfo(Error(errc::kFailed, std::string(entryPoint), "unknown failure"));
    return errc::kFailed;
  }
}

}  // namespace
}  // namespace dd::plugin

using dd::plugin::guarded;

extern "C" {

[[gnu::visibility("default")]] std::int32_t DllRegisterServer() {
  return guarded("DllRegisterServer", [] {
    // The two class names written here must be the names that DllGetClassObject accepts.
    dd::rt::writeRecord({std::string(dd::plugin::kTypeLibraryName),
                         dd::plugin::componentFile(),
                         {std::string(dd::plugin::KernelInformation::kClassName),
                          std::string(dd::plugin::DataModel::kClassName)}});
    return dd::rt::kOk;
  });
}

[[gnu::visibility("default")]] std::int32_t DllUnregisterServer() {
  return guarded("DllUnregisterServer", [] {
    // Only this file's own registration is removed; a record naming another copy stays.
    const auto record = dd::rt::readOwnRecord(dd::plugin::kTypeLibraryName);
    // With no record there is nothing to remove, which counts as success, so unregistering twice
    // does not fail.
    if (!record) return dd::rt::kOk;
    // A record naming another file is kept, and the thrown Error reaches the caller as kFailed.
    if (record->file != dd::plugin::componentFile()) {
      throw dd::Error(dd::errc::kFailed, "DllUnregisterServer",
                      "the registration of " + std::string(dd::plugin::kTypeLibraryName) +
                          " names another file (" + record->file.string() +
                          "); it was left in place");
    }
    dd::rt::removeRecord(dd::plugin::kTypeLibraryName);
    return dd::rt::kOk;
  });
}

[[gnu::visibility("default")]] std::int32_t DllGetClassObject(
    const char* className, std::shared_ptr<dd::rt::IClassFactory>* factory) {
  return guarded("DllGetClassObject", [&] {
    if (!factory) {
      throw dd::Error(dd::errc::kInvalidArgument, "DllGetClassObject", "no place for the factory");
    }
    // Nothing until a class object is made: a failure must not leave the caller's old one.
    factory->reset();
    // A null class name is treated as empty, matches neither class and ends in kClassNotAvailable.
    const std::string_view name = className ? className : "";
    if (name == dd::plugin::KernelInformation::kClassName) {
      *factory = std::make_shared<dd::plugin::ClassFactory<dd::plugin::KernelInformation>>();
    } else if (name == dd::plugin::DataModel::kClassName) {
      *factory = std::make_shared<dd::plugin::ClassFactory<dd::plugin::DataModel>>();
    } else {
      throw dd::Error(dd::errc::kClassNotAvailable, "DllGetClassObject",
                      "the component has no class \"" + std::string(name) + "\"");
    }
    return dd::rt::kOk;
  });
}

[[gnu::visibility("default")]] std::int32_t DllCanUnloadNow() {
  // Left unguarded because it only reads two atomic counters; it returns kFalse while an object
  // lives or a lock is held.
  return dd::plugin::ModuleLock::canUnload() ? dd::rt::kOk : dd::rt::kFalse;
}

[[gnu::visibility("default")]] std::int32_t DllGetResource(std::int32_t kind, std::int32_t id,
                                                           const std::uint8_t** data,
                                                           std::size_t* size) {
  return guarded("DllGetResource", [&] {
    // Both output pointers are required; if either is null, guarded turns the throw into
    // kInvalidArgument.
    if (!data || !size) {
      throw dd::Error(dd::errc::kInvalidArgument, "DllGetResource", "no place for the resource");
    }
    const auto resource = dd::plugin::findResource(static_cast<dd::rt::ResourceKind>(kind), id);
    // A missing resource returns kFalse rather than an error and leaves *data and *size untouched.
    if (!resource) return dd::rt::kFalse;
    *data = resource->data();
    *size = resource->size();
    return dd::rt::kOk;
  });
}

}  // extern "C"
