// A shared object that looks like a component but lacks the entry point DllGetResource.

#include <cstdint>
#include <memory>

#include "runtime/EntryPoints.hpp"

extern "C" {

[[gnu::visibility("default")]] std::int32_t DllRegisterServer() {
  return dd::rt::kOk;
}

[[gnu::visibility("default")]] std::int32_t DllUnregisterServer() {
  return dd::rt::kOk;
}

[[gnu::visibility("default")]] std::int32_t DllGetClassObject(
    const char* /*className*/, std::shared_ptr<dd::rt::IClassFactory>* /*factory*/) {
  return dd::errc::kClassNotAvailable;
}

[[gnu::visibility("default")]] std::int32_t DllCanUnloadNow() {
  return dd::rt::kOk;
}

}  // extern "C"
