// KernelInformation's answers.

#include "frame/KernelInformation.hpp"

#include <array>
#include <string_view>

#include "frame/ComponentFile.hpp"
#include "resources/DeviceIdentity.hpp"
#include "resources/Resources.hpp"
#include "runtime/Services.hpp"

namespace dd::plugin {
namespace {

// The menus that serve the host's standard menu entries 1 to 12. Entry 6 names a menu the
// host is expected to know by itself; 7 to 10 have none.
constexpr std::array<std::string_view, 12> kStdMenuEntries = {
    "UPLOAD_MENU_DTM",         // 1
    "menu_Print_Offline",      // 2
    "menu_Print_Online",       // 3
    "process_variables",       // 4
    "process_variables",       // 5
    "__ZEL__status_display",   // 6
    "",                        // 7
    "",                        // 8
    "",                        // 9
    "",                        // 10
    "menu_Simulation",         // 11
    "__ZEL__connection_menu",  // 12
};

std::shared_ptr<IPicture> loadIcon(std::int32_t id) {
  const auto bytes = findResource(rt::ResourceKind::IconGroup, id);
  return rt::loadPicture(bytes.value());
}

}  // namespace

std::string KernelInformation::DeviceDescription() { return std::string(kDeviceDescription); }
std::string KernelInformation::DeviceName() { return std::string(kDeviceName); }
std::string KernelInformation::ManufacturerName() { return std::string(kManufacturerName); }
std::string KernelInformation::ServerName() { return std::string(kServerName); }
std::string KernelInformation::GetLocalVersion() { return std::string(kLocalVersion); }

std::string KernelInformation::ServerPath() {
  // Asked on every call, so the answer follows the component file wherever it was loaded.
  return componentFile().parent_path().string();
}

std::string KernelInformation::ExternalHelpFile() { return {}; }

std::shared_ptr<IPicture> KernelInformation::ManufacturerIcon() {
  return loadIcon(kManufacturerIconId);
}

std::shared_ptr<IPicture> KernelInformation::DeviceIcon() { return loadIcon(kDeviceIconId); }

std::string KernelInformation::StdMenuEntry(std::int32_t MenuId) {
  for (std::int32_t id = 1; id <= static_cast<std::int32_t>(kStdMenuEntries.size()); ++id) {
    if (MenuId == id) return std::string(kStdMenuEntries[static_cast<std::size_t>(id - 1)]);
  }
  return {};
}

std::string KernelInformation::ExtMenuEntry(std::int32_t) { return {}; }

void KernelInformation::GetExtMenuDescription(std::int32_t, std::int32_t&, std::string&,
                                              std::string&) {
  // No extended menu entries: the outputs stay as the host set them.
}

}  // namespace dd::plugin
