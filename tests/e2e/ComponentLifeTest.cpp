// The component's life as a host sees it: registration round trip and can-unload.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "LoadedComponent.hpp"
#include "hostmodel/DataModel.hpp"
#include "hostmodel/KernelInformation.hpp"
#include "runtime/Component.hpp"
#include "runtime/Registry.hpp"

namespace dd::testing {
namespace {

// A registry folder of the test's own, so no user's registrations are touched.
class PrivateRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("dd-registry-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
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

TEST_F(PrivateRegistry, RegisterCreateByNameAndUnregister) {
  auto component = rt::Component::load(componentFile());
  EXPECT_FALSE(rt::readRecord("ZELQRN_V11980101"));

  component->registerServer();
  const auto record = rt::readRecord("ZELQRN_V11980101");
  ASSERT_TRUE(record);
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

TEST_F(PrivateRegistry, UnregisteringLeavesAnotherCopysRecord) {
  rt::writeRecord({"ZELQRN_V11980101", "/elsewhere/ZELQRN_V11980101.so",
                   {"KernelInformation", "DDDataModel"}});
  auto component = rt::Component::load(componentFile());
  EXPECT_THROW(component->unregisterServer(), Error);
  ASSERT_TRUE(rt::readRecord("ZELQRN_V11980101"));
  EXPECT_EQ(rt::readRecord("ZELQRN_V11980101")->file, "/elsewhere/ZELQRN_V11980101.so");
}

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
    factory->LockServer(true);
    factory.reset();
    EXPECT_FALSE(component->canUnloadNow()) << "a lock holds the component";
    component->classObject("DDDataModel")->LockServer(false);
  }
  EXPECT_TRUE(component->canUnloadNow());
}

TEST(ClassObjects, UnknownClassNamesAreNotAvailable) {
  auto component = rt::Component::load(componentFile());
  for (const char* name : {"ddDataModel", "DDDataModel ", "", "IDDDataModel"}) {
    try {
      component->createInstance(name);
      FAIL() << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), errc::kClassNotAvailable) << name;
    }
  }
}

}  // namespace
}  // namespace dd::testing
