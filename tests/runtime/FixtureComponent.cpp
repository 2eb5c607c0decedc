// A small component for the runtime's tests: the five entry points, the class "Counter"
// whose objects count as live, a few classes that fail in the ways a component can, and a
// few resources.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "Counter.hpp"
#include "runtime/EntryPoints.hpp"
#include "runtime/Registry.hpp"
#include "runtime/Services.hpp"

namespace {

using dd::rt::IClassFactory;
using dd::rt::kFalse;
using dd::rt::kOk;
using dd::rt::ResourceKind;

std::atomic<int> gLiveObjects{0};
std::atomic<int> gLocks{0};

class Counter final : public ddrt_fixture::ICounter {
 public:
  Counter() { ++gLiveObjects; }
  ~Counter() override { --gLiveObjects; }
  Counter(const Counter&) = delete;
  Counter& operator=(const Counter&) = delete;

  int Next() override { return ++count_; }

 private:
  int count_ = 0;
};

class CounterFactory final : public IClassFactory {
 public:
  dd::ObjectPtr CreateInstance() override { return std::make_shared<Counter>(); }
  void LockServer(bool Lock) override { Lock ? ++gLocks : --gLocks; }
};

// A class object that creates nothing.
class HollowFactory final : public IClassFactory {
 public:
  dd::ObjectPtr CreateInstance() override { return nullptr; }
  void LockServer(bool /*Lock*/) override {}
};

constexpr std::string_view kVersionBlock = R"({
  "fixed": {"fileVersion": [1, 2, 3, 4], "productVersion": [1, 2, 0, 3], "fileFlags": 0,
            "fileOS": "Windows32", "fileType": "DynamicLinkLibrary"},
  "language": 1033, "codePage": 1200,
  "strings": [["CompanyName", "Fixture Works"], ["OLESelfRegister", ""]]
})";

constexpr std::string_view kTypeLibrary = R"({
  "name": "DdrtFixture", "imports": [],
  "classes": [{"name": "Counter", "defaultInterface": "_Counter", "implements": ["ICounter"]}]
})";

constexpr std::string_view kCompanyString = "FIXTURE";

// A 1 x 1 icon with one opaque pixel 0x112233.
// clang-format off
constexpr std::uint8_t kIcon[] = {
    0, 0, 1, 0, 1, 0,                                     // directory: icon, 1 image
    1, 1, 0, 0, 1, 0, 24, 0, 48, 0, 0, 0, 22, 0, 0, 0,    // entry: 1 x 1, 24 bits, 48 bytes at 22
    40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,     // header: 40 bytes, 1 x (1 + 1), 24 bits
    0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // uncompressed, 8 bytes of rows
    0, 0, 0, 0, 0, 0, 0, 0,                               // palette fields unused
    0x33, 0x22, 0x11, 0,                                  // colour row: blue, green, red, pad
    0, 0, 0, 0,                                           // mask row: opaque
};
// clang-format on

constexpr std::int32_t kIconId = 100;
constexpr std::int32_t kDamagedIconId = 999;
constexpr std::int32_t kCompanyStringId = 1000;

std::int32_t point(std::string_view bytes, const std::uint8_t** data, std::size_t* size) {
  *data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  *size = bytes.size();
  return kOk;
}

std::int32_t failWith(const dd::Error& error) {
  dd::rt::setErrorInfo(error);
  return error.number();
}

}  // namespace

extern "C" {

[[gnu::visibility("default")]] std::int32_t DllRegisterServer() {
  try {
    dd::rt::writeRecord(
        {"DdrtFixture", dd::rt::modulePath(&gLiveObjects), {"Counter", "Unlicensed"}});
    return kOk;
  } catch (const dd::Error& error) {
    return failWith(error);
  }
}

[[gnu::visibility("default")]] std::int32_t DllUnregisterServer() {
  try {
    dd::rt::removeRecord("DdrtFixture");
    return kOk;
  } catch (const dd::Error& error) {
    return failWith(error);
  }
}

[[gnu::visibility("default")]] std::int32_t DllGetClassObject(
    const char* className, std::shared_ptr<IClassFactory>* factory) {
  const std::string_view name = className != nullptr ? className : "";
  if (name == "Counter") {
    *factory = std::make_shared<CounterFactory>();
    return kOk;
  }
  if (name == "Hollow") {
    *factory = std::make_shared<HollowFactory>();
    return kOk;
  }
  if (name == "Phantom") return kOk;  // success, but no class object
  if (name == "Unlicensed") {
    return failWith(dd::Error(dd::errc::kFailed, "DdrtFixture", "Unlicensed needs a licence"));
  }
  return dd::errc::kClassNotAvailable;
}

[[gnu::visibility("default")]] std::int32_t DllCanUnloadNow() {
  return gLiveObjects == 0 && gLocks == 0 ? kOk : kFalse;
}

[[gnu::visibility("default")]] std::int32_t DllGetResource(std::int32_t kind, std::int32_t id,
                                                           const std::uint8_t** data,
                                                           std::size_t* size) {
  switch (static_cast<ResourceKind>(kind)) {
    case ResourceKind::IconGroup:
      if (id == kIconId) {
        *data = kIcon;
        *size = sizeof kIcon;
        return kOk;
      }
      if (id == kDamagedIconId) {
        return failWith(dd::Error(dd::errc::kInvalidData, "DdrtFixture", "icon 999 is damaged"));
      }
      break;
    case ResourceKind::String:
      // Absent strings answer "no" rather than "not found".
      return id == kCompanyStringId ? point(kCompanyString, data, size) : kFalse;
    case ResourceKind::VersionBlock:
      if (id == 1) return point(kVersionBlock, data, size);
      break;
    case ResourceKind::TypeLibrary:
      if (id == 1) return point(kTypeLibrary, data, size);
      break;
  }
  return dd::errc::kResourceNotFound;
}

}  // extern "C"
