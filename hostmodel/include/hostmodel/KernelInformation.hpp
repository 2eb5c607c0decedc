#pragma once
// IKernelInformation: who the device is, the component's version and location, its icons
// and the menus that serve the host's standard menu entries.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "hostmodel/Object.hpp"
#include "hostmodel/Services.hpp"

namespace dd {

class IKernelInformation : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IKernelInformation";

  virtual std::string DeviceDescription() = 0;
  virtual std::string DeviceName() = 0;
  virtual std::string ManufacturerName() = 0;
  virtual std::string ServerName() = 0;
  virtual std::string GetLocalVersion() = 0;
  /// The directory that holds the component file, asked anew on every call.
  virtual std::string ServerPath() = 0;
  virtual std::string ExternalHelpFile() = 0;
  /// A new picture loaded from the maker's icon on every read.
  virtual std::shared_ptr<IPicture> ManufacturerIcon() = 0;
  /// A new picture loaded from the device's icon on every read.
  virtual std::shared_ptr<IPicture> DeviceIcon() = 0;
  /// The menu that serves the host's standard menu `MenuId`; empty for none.
  virtual std::string StdMenuEntry(std::int32_t MenuId) = 0;
  /// An extended menu entry; empty for every index (none are offered).
  virtual std::string ExtMenuEntry(std::int32_t Index) = 0;
  /// Describes extended menu entry `Index`; with none offered, the three outputs are left
  /// as they are.
  virtual void GetExtMenuDescription(std::int32_t Index, std::int32_t& ApplicationID,
                                     std::string& Name, std::string& Description) = 0;
};

}  // namespace dd
