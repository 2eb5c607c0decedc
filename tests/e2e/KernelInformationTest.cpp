// Who the device is, as the loaded component's KernelInformation and resources tell it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "LoadedComponent.hpp"
#include "hostmodel/KernelInformation.hpp"
#include "runtime/Component.hpp"

namespace dd::testing {
namespace {

// Members are initialised in declaration order, so component is loaded before info is created from
// it by class name. Each test gets a fresh load.
class KernelInformationTest : public ::testing::Test {
 protected:
  std::shared_ptr<rt::Component> component = rt::Component::load(componentFile());
  std::shared_ptr<IKernelInformation> info =
      component->create<IKernelInformation>("KernelInformation");
};

TEST_F(KernelInformationTest, TellsWhoTheDeviceIs) {
  EXPECT_EQ(info->DeviceDescription(), "Electrochemical Analyser (pH)");
  EXPECT_EQ(info->DeviceName(), "Pelora S PH / KLV 610 / V2.30");
  EXPECT_EQ(info->ManufacturerName(), "Quellmark");
  EXPECT_EQ(info->ServerName(), "ZELQRN_V11980101.dll");
  EXPECT_EQ(info->ExternalHelpFile(), "");
  const std::string version = info->GetLocalVersion();
  // The version starts with a space: the size of 11 is one space plus the ten characters of
  // 1.4.188.39.
  EXPECT_EQ(version, " 1.4.188.39");
  EXPECT_EQ(version.size(), 11u);
  // ServerPath is the folder of the component file, not the file itself.
  EXPECT_EQ(info->ServerPath(), componentFile().parent_path().string());
}

// Entries 1 to 12 are defined; 4 and 5 share a menu, and 7 to 10 name none. 0, 13, the negative
// values and both int32 extremes must give an empty name rather than fail. The minimum is written
// as -2147483647 - 1 because 2147483648 does not fit in an int.
TEST_F(KernelInformationTest, NamesTheMenusOfTheStandardEntries) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {1, "UPLOAD_MENU_DTM"},   {2, "menu_Print_Offline"},     {3, "menu_Print_Online"},
      {4, "process_variables"}, {5, "process_variables"},      {6, "__ZEL__status_display"},
      {7, ""},                  {8, ""},                       {9, ""},
      {10, ""},                 {11, "menu_Simulation"},       {12, "__ZEL__connection_menu"},
      {0, ""},                  {13, ""},                      {-1, ""},
      {2147483647, ""},         {-2147483647 - 1, ""},
  };
  for (const auto& [id, menu] : cases) EXPECT_EQ(info->StdMenuEntry(id), menu) << id;
}

// Every index gives no extended entry. GetExtMenuDescription leaves its three out-parameters as
// they were, and seeding them with distinct values shows that nothing was written.
TEST_F(KernelInformationTest, OffersNoExtendedMenuEntries) {
  for (std::int32_t index : {0, 1, 5, -1}) EXPECT_EQ(info->ExtMenuEntry(index), "") << index;
  std::int32_t application = 77;
  std::string name = "kept";
  std::string description = "kept too";
  info->GetExtMenuDescription(1, application, name, description);
  EXPECT_EQ(application, 77);
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(description, "kept too");
}

// Each read loads a new picture, so two reads of the same icon give distinct objects. The centre
// point is (Width/2, Height/2), for example (16, 16) on the 32 by 32 manufacturer icon.
TEST_F(KernelInformationTest, IconsAreNewPicturesOfTheirSizes) {
  auto maker = info->ManufacturerIcon();
  auto again = info->ManufacturerIcon();
  auto device = info->DeviceIcon();
  ASSERT_TRUE(maker && again && device);
  EXPECT_NE(maker, again) << "each read loads a new picture";
  EXPECT_EQ(maker->Width(), 32);
  EXPECT_EQ(maker->Height(), 32);
  EXPECT_EQ(device->Width(), 48);
  EXPECT_EQ(device->Height(), 48);
  for (auto* picture : {maker.get(), device.get()}) {
    EXPECT_EQ(picture->BitsPerPixel(), 24);
    // A mask: corners are transparent, the centre is drawn.
    EXPECT_TRUE(picture->Transparent(0, 0));
    EXPECT_FALSE(picture->Transparent(picture->Width() / 2, picture->Height() / 2));
  }
}

TEST_F(KernelInformationTest, ResourcesCarryTheSameIdentity) {
  EXPECT_EQ(component->string(1000), "QUELLMARK");
  EXPECT_FALSE(component->string(1001));
  EXPECT_TRUE(component->resource(rt::ResourceKind::IconGroup, 100));
  EXPECT_TRUE(component->resource(rt::ResourceKind::IconGroup, 101));
  EXPECT_FALSE(component->resource(rt::ResourceKind::IconGroup, 102));

  const auto version = component->versionBlock();
  EXPECT_EQ(rt::formatVersion(version.fileVersion), "1.4.188.39");
  EXPECT_EQ(rt::formatVersion(version.productVersion), "1.4.0.188");
  EXPECT_EQ(version.fileFlags, 0u);
  EXPECT_EQ(version.fileOS, "Windows32");
  EXPECT_EQ(version.fileType, "DynamicLinkLibrary");
  EXPECT_EQ(version.language, 0x0409);
  EXPECT_EQ(version.codePage, 0x04B0);
  const std::pair<const char*, const char*> strings[] = {
      {"CompanyName", "Quellmark"},
      {"ProductName", "Pelora S PH / KLV 610 / V2.30"},
      {"FileVersion", "1.04.0188"},
      {"ProductVersion", "1.4.188.39"},
      {"InternalName", "ZELQRN_V11980101"},
      {"OriginalFilename", "ZELQRN_V11980101.dll"},
      {"OLESelfRegister", ""},
  };
  // The size is checked first, so the loop below cannot pass while extra strings go unchecked.
  ASSERT_EQ(version.strings.size(), std::size(strings));
  for (const auto& [key, value] : strings) EXPECT_EQ(version.text(key), value) << key;

  // The type library imports one library and declares two classes, in the same order as the
  // inspector's info view lists them.
  const auto library = component->typeLibrary();
  EXPECT_EQ(library.name, "ZELQRN_V11980101");
  EXPECT_EQ(library.imports, std::vector<std::string>{"ZELHartComps"});
  ASSERT_EQ(library.classes.size(), 2u);
  EXPECT_EQ(library.classes[0].name, "KernelInformation");
  EXPECT_EQ(library.classes[0].defaultInterface, "_KernelInformation");
  EXPECT_EQ(library.classes[0].implements, std::vector<std::string>{"IKernelInformation"});
  EXPECT_EQ(library.classes[1].name, "DDDataModel");
  EXPECT_EQ(library.classes[1].implements, std::vector<std::string>{"IDDDataModel"});
}

// The component is copied to a new folder and loaded from there, and ServerPath follows the file
// that was loaded, compared in its canonical form. The original is loaded while the copy is still
// held and keeps reporting its own folder, so the path belongs to each loaded component.
TEST(ServerPath, FollowsTheComponentFileWhenCopiedElsewhere) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("dd-serverpath-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto copy = folder / "ZELQRN_V11980101.so";
  std::filesystem::copy_file(componentFile(), copy,
                             std::filesystem::copy_options::overwrite_existing);
  {
    auto moved = rt::Component::load(copy);
    auto info = moved->create<IKernelInformation>("KernelInformation");
    EXPECT_EQ(info->ServerPath(), std::filesystem::canonical(folder).string());
    auto original = rt::Component::load(componentFile())->create<IKernelInformation>("KernelInformation");
    EXPECT_EQ(original->ServerPath(), componentFile().parent_path().string());
  }
  // This deletes the copied component together with its folder.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dd::testing
