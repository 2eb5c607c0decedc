// The component's life as a host sees it: registration round trip, can-unload, and class
// objects asked for straight from the file's entry point.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "LoadedComponent.hpp"
#include "hostmodel/DataModel.hpp"
#include "hostmodel/KernelInformation.hpp"
#include "runtime/Component.hpp"
#include "runtime/EntryPoints.hpp"
#include "runtime/Registry.hpp"

namespace dd::testing {
namespace {

// A registry folder of the test's own, so no user's registrations are touched.
class PrivateRegistry : public ::testing::Test {
 protected:
  // The folder is named for the process id and the test, so separate runs and tests do not share
  // one, and leftovers from an earlier run are removed first.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("dd-registry-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    // previous_ keeps any earlier value so TearDown can put it back. A variable that was unset
    // before is unset again.
    if (const char* previous = std::getenv("DD_COMPONENT_REGISTRY")) previous_ = previous;
    ::setenv("DD_COMPONENT_REGISTRY", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (previous_) {
      ::setenv("DD_COMPONENT_REGISTRY", previous_->c_str(), 1);
    } else {
      ::unsetenv("DD_COMPONENT_REGISTRY");
    }
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::optional<std::string> previous_;
};

// registerServer writes a record that readRecord finds and createInstance resolves through
// "name.Class". After unregisterServer, createInstance fails with kClassNotRegistered.
TEST_F(PrivateRegistry, RegisterCreateByNameAndUnregister) {
  auto component = rt::Component::load(componentFile());
  EXPECT_FALSE(rt::readRecord("ZELQRN_V11980101"));

  component->registerServer();
  const auto record = rt::readRecord("ZELQRN_V11980101");
  ASSERT_TRUE(record);
  // The record holds the resolved path, so the test compares it with the canonical form of
  // componentFile().
  EXPECT_EQ(record->file, std::filesystem::canonical(componentFile()));
  EXPECT_EQ(record->classes, (std::vector<std::string>{"KernelInformation", "DDDataModel"}));

  auto model = use<IDDDataModel>(rt::createInstance("ZELQRN_V11980101.DDDataModel"));
  auto info = use<IKernelInformation>(rt::createInstance("ZELQRN_V11980101.KernelInformation"));
  EXPECT_EQ(info->ManufacturerName(), "Quellmark");

  component->unregisterServer();
  EXPECT_FALSE(rt::readRecord("ZELQRN_V11980101"));
  try {
    rt::createInstance("ZELQRN_V11980101.DDDataModel");
    FAIL() << "created after unregistering";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), errc::kClassNotRegistered);
  }
}

// A record written for another file of the same name must survive: unregistering from this copy
// throws and the record still points elsewhere.
TEST_F(PrivateRegistry, UnregisteringLeavesAnotherCopysRecord) {
  rt::writeRecord(
      {"ZELQRN_V11980101", "/elsewhere/ZELQRN_V11980101.so", {"KernelInformation", "DDDataModel"}});
  auto component = rt::Component::load(componentFile());
  EXPECT_THROW(component->unregisterServer(), Error);
  ASSERT_TRUE(rt::readRecord("ZELQRN_V11980101"));
  EXPECT_EQ(rt::readRecord("ZELQRN_V11980101")->file, "/elsewhere/ZELQRN_V11980101.so");
}

// The registry path lies under a regular file, so its folder cannot be made. registerServer throws
// kCannotWrite and leaves no folder behind.
TEST_F(PrivateRegistry, AnUnwritableRegistryIsAnErrorThatChangesNothing) {
  std::filesystem::create_directories(folder_);
  const auto blocker = folder_ / "file";
  { std::ofstream(blocker) << "not a folder"; }
  ::setenv("DD_COMPONENT_REGISTRY", (blocker / "registry").c_str(), 1);
  auto component = rt::Component::load(componentFile());
  try {
    component->registerServer();
    FAIL() << "registered into an unwritable folder";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), errc::kCannotWrite);
  }
  EXPECT_FALSE(std::filesystem::exists(blocker / "registry"));
}

// canUnloadNow is true only while no object made by the component lives and no lock is held.
// Dropping the model while the kernel information lives still gives false.
TEST(CanUnload, OnlyWhenNoObjectOfTheComponentLives) {
  auto component = rt::Component::load(componentFile());
  ASSERT_TRUE(component->canUnloadNow());
  {
    auto model = component->create<IDDDataModel>("DDDataModel");
    EXPECT_FALSE(component->canUnloadNow());
    auto info = component->create<IKernelInformation>("KernelInformation");
    model.reset();
    EXPECT_FALSE(component->canUnloadNow()) << "the kernel information still lives";
  }
  EXPECT_TRUE(component->canUnloadNow());
  {
    auto factory = component->classObject("DDDataModel");
    // The lock outlives the factory that took it: after factory.reset() the component still cannot
    // unload.
    factory->LockServer(true);
    factory.reset();
    EXPECT_FALSE(component->canUnloadNow()) << "a lock holds the component";
    component->classObject("DDDataModel")->LockServer(false);
  }
  EXPECT_TRUE(component->canUnloadNow());
}

TEST(ClassObjects, UnknownClassNamesAreNotAvailable) {
  auto component = rt::Component::load(componentFile());
  // A different case, a trailing blank, an empty name and an interface name all give
  // kClassNotAvailable.
  for (const char* name : {"ddDataModel", "DDDataModel ", "", "IDDDataModel"}) {
    try {
      component->createInstance(name);
      FAIL() << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), errc::kClassNotAvailable) << name;
    }
  }
}

// DllGetClassObject as a host calls it without the runtime: the loaded file's own symbol.
class ClassObjectEntryPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_LOCAL keeps the file's symbols out of the global namespace, so dlsym finds this file's
    // own DllGetClassObject. A failing ASSERT in SetUp stops the test before it runs.
    module_ = ::dlopen(componentFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << ::dlerror();
    getClassObject_ = reinterpret_cast<DllGetClassObjectFn*>(::dlsym(module_, "DllGetClassObject"));
    ASSERT_NE(getClassObject_, nullptr) << ::dlerror();
  }
  void TearDown() override {
    if (module_) ::dlclose(module_);
  }

  // This returns the entry point's result code as it is, with no conversion to exceptions.
  std::int32_t getClassObject(const char* className, std::shared_ptr<rt::IClassFactory>* factory) {
    return getClassObject_(className, factory);
  }

 private:
  void* module_ = nullptr;
  DllGetClassObjectFn* getClassObject_ = nullptr;
};

// What a host left in the output before the call; the component must not hand it back.
class EarlierFactory final : public rt::IClassFactory {
 public:
  ObjectPtr CreateInstance() override { return nullptr; }
  void LockServer(bool) override {}
};

TEST_F(ClassObjectEntryPoint, AFailureLeavesTheOutputNothing) {
  struct Case {
    const char* label;
    const char* className;
  };
  const Case cases[] = {
      {"unknown name", "NoSuchClass"},
      {"null name", nullptr},
      {"empty name", ""},
      {"name in other case", "dddatamodel"},
      {"name with type library", "ZELQRN_V11980101.DDDataModel"},
  };
  // For each case the output starts out holding an EarlierFactory. After the failing call it must
  // be empty, the earlier object released, and error info set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::shared_ptr<rt::IClassFactory> factory = std::make_shared<EarlierFactory>();
    const std::weak_ptr<rt::IClassFactory> earlier = factory;
    EXPECT_EQ(getClassObject(c.className, &factory), errc::kClassNotAvailable);
    EXPECT_FALSE(factory) << "the output still holds an object";
    EXPECT_TRUE(earlier.expired()) << "the earlier object is still held";
    const auto info = rt::takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->number(), errc::kClassNotAvailable);
  }
}

TEST_F(ClassObjectEntryPoint, NoPlaceForTheOutputIsAFailure) {
  // With no place for the output, the call fails with kInvalidArgument and still sets error info.
  EXPECT_EQ(getClassObject("DDDataModel", nullptr), errc::kInvalidArgument);
  ASSERT_TRUE(rt::takeErrorInfo());
}

TEST_F(ClassObjectEntryPoint, ASuccessReplacesTheOutputAndALaterFailureEmptiesIt) {
  std::shared_ptr<rt::IClassFactory> factory = std::make_shared<EarlierFactory>();
  const std::weak_ptr<rt::IClassFactory> earlier = factory;
  // On success the output is replaced and the EarlierFactory it held is released.
  ASSERT_EQ(getClassObject("DDDataModel", &factory), rt::kOk);
  ASSERT_TRUE(factory);
  EXPECT_TRUE(earlier.expired());
  EXPECT_NO_THROW(use<IDDDataModel>(factory->CreateInstance()));

  // A class object of this component from an earlier call is no more to be kept.
  const std::weak_ptr<rt::IClassFactory> dataModelFactory = factory;
  EXPECT_EQ(getClassObject("NoSuchClass", &factory), errc::kClassNotAvailable);
  EXPECT_FALSE(factory);
  // Only the output held the data model's factory, so emptying it on failure releases that
  // factory.
  EXPECT_TRUE(dataModelFactory.expired());
  EXPECT_TRUE(rt::takeErrorInfo());
}

}  // namespace
}  // namespace dd::testing
