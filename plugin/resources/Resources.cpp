// The resource table of the component.

#include "resources/Resources.hpp"

#include <string_view>

#include "resources/DeviceIdentity.hpp"

namespace dd::plugin {

// The icon files, embedded by the build.
extern const std::span<const std::uint8_t> kManufacturerIconFile;
extern const std::span<const std::uint8_t> kDeviceIconFile;

namespace {

// The string table's one entry; the code never reads it.
constexpr std::string_view kMakerString = "QUELLMARK";

// Fixed part: file version 1.4.188.39, product version 1.4.0.188, no flags, a dynamic-link
// library for 32-bit Windows. Text part in US English (0x0409), Unicode (0x04B0); the empty
// OLESelfRegister marks a component that registers itself.
constexpr std::string_view kVersionBlock = R"({
  "fixed": {
    "fileVersion": [1, 4, 188, 39],
    "productVersion": [1, 4, 0, 188],
    "fileFlags": 0,
    "fileOS": "Windows32",
    "fileType": "DynamicLinkLibrary"
  },
  "language": 1033,
  "codePage": 1200,
  "strings": [
    ["CompanyName", "Quellmark"],
    ["ProductName", "Pelora S PH / KLV 610 / V2.30"],
    ["FileVersion", "1.04.0188"],
    ["ProductVersion", "1.4.188.39"],
    ["InternalName", "ZELQRN_V11980101"],
    ["OriginalFilename", "ZELQRN_V11980101.dll"],
    ["OLESelfRegister", ""]
  ]
})";

// The two creatable classes; their own default interfaces have no members, all behaviour
// is reached through the host interfaces they implement.
constexpr std::string_view kTypeLibrary = R"({
  "name": "ZELQRN_V11980101",
  "imports": ["ZELHartComps"],
  "classes": [
    {"name": "KernelInformation", "defaultInterface": "_KernelInformation",
     "implements": ["IKernelInformation"]},
    {"name": "DDDataModel", "defaultInterface": "_DDDataModel",
     "implements": ["IDDDataModel"]}
  ]
})";

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<std::span<const std::uint8_t>> findResource(rt::ResourceKind kind,
                                                          std::int32_t id) {
  switch (kind) {
    case rt::ResourceKind::IconGroup:
      if (id == kManufacturerIconId) return kManufacturerIconFile;
      if (id == kDeviceIconId) return kDeviceIconFile;
      break;
    case rt::ResourceKind::String:
      if (id == kMakerStringId) return bytesOf(kMakerString);
      break;
    case rt::ResourceKind::VersionBlock:
      if (id == kVersionBlockId) return bytesOf(kVersionBlock);
      break;
    case rt::ResourceKind::TypeLibrary:
      if (id == kTypeLibraryId) return bytesOf(kTypeLibrary);
      break;
  }
  return std::nullopt;
}

}  // namespace dd::plugin
