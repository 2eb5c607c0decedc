// Loading components, creating their classes, registration through the component,
// can-unload and unloading, resources and the error descriptions components leave.

#include "BuiltFiles.hpp"
#include "runtime/Component.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Counter.hpp"
#include "TestSupport.hpp"
#include "runtime/Services.hpp"

namespace dd::rt {
namespace {

namespace fs = std::filesystem;
using ddrt_fixture::ICounter;
using test::raised;

const fs::path kFixture = dd::built::kFixtureComponentFile;
const fs::path kIncomplete = dd::built::kIncompleteComponentFile;

// RTLD_NOLOAD makes dlopen answer a handle only if the file is already loaded, without loading it.
// The reference that handle takes is released at once. This asks the dynamic loader itself rather
// than the runtime's own bookkeeping.
bool loaderHas(const fs::path& file) {
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

// A registry folder of its own; every test starts with nothing unused left loaded.
class ComponentTest : public ::testing::Test {
 protected:
  // Frees what earlier tests left loaded, so counts such as freeUnusedComponents() == 1 hold
  // regardless of test order.
  void SetUp() override { freeUnusedComponents(); }

  test::TempFolder temp;
  // Members are built in declaration order, so temp exists before the registry path inside it is
  // set; each test therefore registers into a fresh folder.
  test::ScopedEnvironment registry{"DD_COMPONENT_REGISTRY", (temp / "registry").string()};
};

// A missing path and an empty path give kFileNotFound. A text file, a directory and a library
// without DllGetResource give kBadComponent, whose description names the file or the missing
// export. None of them stays loaded.
TEST_F(ComponentTest, FilesThatAreNoComponentsAreRefused) {
  test::writeFile(temp / "notes.so", "just some text\n");
  fs::create_directories(temp / "folder.so");
  struct Case {
    fs::path file;
    std::int32_t error;
    std::string mentioned;
  };
  const Case cases[] = {
      {temp / "missing.so", errc::kFileNotFound, "missing.so"},
      {"", errc::kFileNotFound, ""},
      {temp / "notes.so", errc::kBadComponent, "notes.so"},
      {temp / "folder.so", errc::kBadComponent, "folder.so"},
      {kIncomplete, errc::kBadComponent, "DllGetResource"},
  };
  for (const Case& c : cases) {
    const Error error = raised([&] { Component::load(c.file); });
    EXPECT_EQ(error.number(), c.error) << c.file;
    EXPECT_NE(error.description().find(c.mentioned), std::string::npos) << error.what();
    EXPECT_FALSE(isLoaded(c.file)) << c.file;
  }
}

// A symlink and a path through "." resolve to the same canonical file, so each load answers the
// one component already loaded.
TEST_F(ComponentTest, AFileIsLoadedOnceUnderItsCanonicalPath) {
  const auto component = Component::load(kFixture);
  EXPECT_EQ(component->file(), fs::canonical(kFixture));
  fs::create_symlink(kFixture, temp / "link.so");
  EXPECT_EQ(Component::load(temp / "link.so"), component);
  EXPECT_EQ(Component::load(kFixture.parent_path() / "." / kFixture.filename()), component);
  EXPECT_TRUE(isLoaded(temp / "link.so"));
}

// Each instance keeps its own count, whether created through create or through the class object's
// CreateInstance.
TEST_F(ComponentTest, CreatesInstancesByClassName) {
  const auto component = Component::load(kFixture);
  const auto first = component->create<ICounter>("Counter");
  const auto second = component->create<ICounter>("Counter");
  EXPECT_EQ(first->Next(), 1);
  EXPECT_EQ(first->Next(), 2);
  EXPECT_EQ(second->Next(), 1);  // a new object each time
  EXPECT_EQ(use<ICounter>(component->classObject("Counter")->CreateInstance())->Next(), 1);
}

// Failures through the class object keep the component's number. The runtime is the source when
// the component left no description, and the component when it did.
TEST_F(ComponentTest, ClassFailuresCarryTheComponentsNumberAndDescription) {
  struct Case {
    const char* className;
    std::int32_t error;
    std::string source;
    std::string mentioned;
  };
  const Case cases[] = {
      // No description left: the runtime says which call failed.
      {"Nope", errc::kClassNotAvailable, "runtime", "DllGetClassObject(\"Nope\")"},
      // The component's own description.
      {"Unlicensed", errc::kFailed, "DdrtFixture", "Unlicensed needs a licence"},
      {"Phantom", errc::kBadComponent, "runtime", "no class object"},
      {"Hollow", errc::kFailed, "runtime", "created nothing"},
  };
  const auto component = Component::load(kFixture);
  for (const Case& c : cases) {
    // A description left over from before must not pass for this call's.
    setErrorInfo(Error(errc::kFailed, "stale", "stale description"));
    const Error error = raised([&] { component->createInstance(c.className); });
    EXPECT_EQ(error.number(), c.error) << c.className;
    EXPECT_EQ(error.source(), c.source) << c.className;
    EXPECT_NE(error.description().find(c.mentioned), std::string::npos) << error.what();
  }
  // Raising consumed the pending info, so nothing stale is left for a later call.
  EXPECT_EQ(takeErrorInfo(), std::nullopt);
}

// The record holds the canonical file and only the listed classes. Creating "Component.Class" goes
// through that record, and loadRegistered answers the component already loaded. After
// unregistering, both fail with kClassNotRegistered.
TEST_F(ComponentTest, RegistersAndCreatesByRegisteredName) {
  const auto component = Component::load(kFixture);
  component->registerServer();
  const auto record = readRecord("DdrtFixture");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->file, fs::canonical(kFixture));
  EXPECT_EQ(record->classes, (std::vector<std::string>{"Counter", "Unlicensed"}));

  EXPECT_EQ(use<ICounter>(createInstance("DdrtFixture.Counter"))->Next(), 1);
  EXPECT_EQ(loadRegistered("DdrtFixture"), component);

  component->unregisterServer();
  EXPECT_EQ(readRecord("DdrtFixture"), std::nullopt);
  EXPECT_EQ(raised([] { createInstance("DdrtFixture.Counter"); }).number(),
            errc::kClassNotRegistered);
  EXPECT_EQ(raised([] { loadRegistered("DdrtFixture"); }).number(), errc::kClassNotRegistered);
}

// The registry decides: a class the component has but does not list, or a class name differing
// only in case, is not registered. Names lacking a dot, or with an empty part, or a path, are
// kInvalidArgument.
TEST_F(ComponentTest, CreatingByNameRefusesWhatTheRegistryDoesNotList) {
  Component::load(kFixture)->registerServer();
  const std::pair<const char*, std::int32_t> cases[] = {
      {"Nobody.Counter", errc::kClassNotRegistered},
      {"DdrtFixture.Hollow", errc::kClassNotRegistered},  // the component has it, unlisted
      {"DdrtFixture.counter", errc::kClassNotRegistered},
      {"NoDot", errc::kInvalidArgument},
      {".Counter", errc::kInvalidArgument},
      {"DdrtFixture.", errc::kInvalidArgument},
      {"../DdrtFixture.Counter", errc::kInvalidArgument},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(raised([&] { createInstance(c.first); }).number(), c.second) << c.first;
  }
  // Listed, but the component refuses it: its own error comes through.
  EXPECT_EQ(raised([] { createInstance("DdrtFixture.Unlicensed"); }).number(), errc::kFailed);
}

// A record naming a file that is gone fails with the load's kFileNotFound, not
// kClassNotRegistered.
TEST_F(ComponentTest, ARecordForAMissingFileFailsToLoad) {
  writeRecord({"Gone", temp / "gone.so", {"Counter"}});
  EXPECT_EQ(raised([] { createInstance("Gone.Counter"); }).number(), errc::kFileNotFound);
}

// The registry folder would sit under a plain file, so it cannot be created. The error is
// kCannotWrite, and its description names that path.
TEST_F(ComponentTest, AFailingRegistrationReportsTheComponentsError) {
  test::writeFile(temp / "plain-file", "x");
  test::ScopedEnvironment blocked("DD_COMPONENT_REGISTRY", (temp / "plain-file" / "reg").string());
  const auto component = Component::load(kFixture);
  const Error error = raised([&] { component->registerServer(); });
  EXPECT_EQ(error.number(), errc::kCannotWrite);
  EXPECT_NE(error.description().find("plain-file"), std::string::npos) << error.what();
}

// The record names the canonical path of the copy that was loaded, not the build's file.
TEST_F(ComponentTest, TheRecordNamesTheFileTheComponentWasLoadedFrom) {
  const fs::path moved = temp / "moved" / "Fixture.so";
  fs::create_directories(moved.parent_path());
  fs::copy_file(kFixture, moved);
  Component::load(moved)->registerServer();
  EXPECT_EQ(readRecord("DdrtFixture")->file, fs::canonical(moved));
}

// canUnloadNow is false while an instance lives or a LockServer(true) is held, and true again once
// the instance is reset or the lock released.
TEST_F(ComponentTest, CanUnloadOnlyWithoutLiveObjectsAndLocks) {
  const auto component = Component::load(kFixture);
  EXPECT_TRUE(component->canUnloadNow());
  auto counter = component->createInstance("Counter");
  EXPECT_FALSE(component->canUnloadNow());
  counter.reset();
  EXPECT_TRUE(component->canUnloadNow());

  const auto factory = component->classObject("Counter");
  factory->LockServer(true);
  EXPECT_FALSE(component->canUnloadNow());
  factory->LockServer(false);
  EXPECT_TRUE(component->canUnloadNow());
}

// Each of three things keeps the component loaded: a live object, a lock count, a handle. Only
// with none of them left does freeUnusedComponents unload it, and the dynamic loader confirms it
// is gone. A later load starts afresh, with canUnloadNow true and a count starting at 1.
TEST_F(ComponentTest, FreeUnusedUnloadsOnlyWhatNobodyUses) {
  auto component = Component::load(kFixture);
  auto counter = component->create<ICounter>("Counter");
  component.reset();
  EXPECT_EQ(freeUnusedComponents(), 0u);  // a live object keeps it
  EXPECT_EQ(counter->Next(), 1);
  counter.reset();

  // The lock outlives the temporary handle, so only the component's lock count keeps it loaded.
  Component::load(kFixture)->classObject("Counter")->LockServer(true);
  EXPECT_EQ(freeUnusedComponents(), 0u);  // only the component's lock count keeps it now
  Component::load(kFixture)->classObject("Counter")->LockServer(false);

  component = Component::load(kFixture);
  EXPECT_EQ(freeUnusedComponents(), 0u);  // a handle keeps it
  EXPECT_TRUE(isLoaded(kFixture));
  component.reset();

  EXPECT_EQ(freeUnusedComponents(), 1u);
  EXPECT_FALSE(isLoaded(kFixture));
  EXPECT_FALSE(loaderHas(kFixture));  // really unloaded, not just forgotten

  component = Component::load(kFixture);  // and loads again afresh
  EXPECT_TRUE(component->canUnloadNow());
  EXPECT_EQ(component->create<ICounter>("Counter")->Next(), 1);
}

// An absent string or icon answers nullopt, while requireResource turns absence into
// kResourceNotFound. A damaged icon throws kInvalidData with the component's description. Icon 100
// decodes to a one-pixel opaque picture.
TEST_F(ComponentTest, ReadsResourcesAndTellsAbsentOnes) {
  const auto component = Component::load(kFixture);
  EXPECT_EQ(component->string(1000), "FIXTURE");
  EXPECT_EQ(component->string(1001), std::nullopt);                          // answered "no"
  EXPECT_EQ(component->resource(ResourceKind::IconGroup, 7), std::nullopt);  // "not found"
  EXPECT_EQ(raised([&] { component->requireResource(ResourceKind::IconGroup, 7); }).number(),
            errc::kResourceNotFound);

  const Error damaged = raised([&] { component->resource(ResourceKind::IconGroup, 999); });
  EXPECT_EQ(damaged.number(), errc::kInvalidData);
  EXPECT_EQ(damaged.description(), "icon 999 is damaged");

  const auto icon = loadPicture(component->requireResource(ResourceKind::IconGroup, 100));
  EXPECT_EQ(icon->Width(), 1);
  EXPECT_EQ(icon->Pixel(0, 0), 0x112233u);
  EXPECT_FALSE(icon->Transparent(0, 0));
}

// formatVersion prints the four parts with dots. A text the block does not hold reads as an empty
// string, and the type library describes the one class Counter together with its interface.
TEST_F(ComponentTest, ReadsTheVersionBlockAndTypeLibrary) {
  const auto component = Component::load(kFixture);
  const VersionBlock version = component->versionBlock();
  EXPECT_EQ(formatVersion(version.fileVersion), "1.2.3.4");
  EXPECT_EQ(formatVersion(version.productVersion), "1.2.0.3");
  EXPECT_EQ(version.text("CompanyName"), "Fixture Works");
  EXPECT_EQ(version.text("OLESelfRegister"), "");

  const TypeLibrary library = component->typeLibrary();
  EXPECT_EQ(library.name, "DdrtFixture");
  ASSERT_EQ(library.classes.size(), 1u);
  EXPECT_EQ(library.classes[0].name, "Counter");
  EXPECT_EQ(library.classes[0].implements, std::vector<std::string>{"ICounter"});
}

}  // namespace
}  // namespace dd::rt
