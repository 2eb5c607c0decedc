#pragma once
// A host's classes installed on the test's thread, with the recorder and value store they
// are bound to, and small helpers to make and read host objects.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/CallRecorder.hpp"
#include "host/HostClasses.hpp"
#include "host/ItemId.hpp"
#include "host/Kernel.hpp"
#include "host/Registry.hpp"
#include "host/ValueStore.hpp"
#include "hostmodel/Error.hpp"
#include "hostmodel/ItemKind.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::host::test {

class HostClassesFixture : public ::testing::Test {
 protected:
  std::shared_ptr<CallRecorder> recorder = std::make_shared<CallRecorder>();
  std::shared_ptr<ValueStore> values = std::make_shared<ValueStore>();
  rt::HostClassScope scope{makeHostClasses(recorder, values)};
};

/// A new item id made through the host classes of this thread, as the plug-in makes one.
inline std::shared_ptr<IDDItemId> newId(std::string_view name, std::int32_t kind) {
  auto id = rt::New<IDDItemId>();
  id->Init(name, kind);
  return id;
}

/// The host's item registry and kernel over the fixture's classes, with items registered as
/// the plug-in's Init operations register them.
class RegistryFixture : public HostClassesFixture {
 protected:
  std::shared_ptr<ItemRegistry> registry = std::make_shared<ItemRegistry>(recorder);
  std::shared_ptr<Kernel> kernel = std::make_shared<Kernel>(recorder, registry);

  /// A new item object of interface I, registered under `name` and `kind`.
  template <class I>
  std::shared_ptr<I> registered(std::string_view name, std::int32_t kind) {
    auto object = rt::New<I>();
    object->SetId(newId(name, kind));
    registry->Add(object->Reference());
    return object;
  }
};

/// The concrete host object behind an interface pointer (fails the test when it is none).
template <class T, class From>
std::shared_ptr<T> concrete(const std::shared_ptr<From>& object) {
  auto typed = std::dynamic_pointer_cast<T>(object);
  EXPECT_TRUE(typed) << "not the expected host class";
  return typed;
}

/// The error number `action` raises; 0 when it raises none.
inline std::int32_t errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

}  // namespace dd::host::test
