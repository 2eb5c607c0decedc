#pragma once
// KernelInformation: the creatable class that tells the host who the device is. It holds
// nothing; every answer is a constant or derived from where the component file lies.

#include <memory>
#include <string>

#include "frame/ModuleLock.hpp"
#include "hostmodel/KernelInformation.hpp"

namespace dd::plugin {

class KernelInformation final : public IKernelInformation {
 public:
  static constexpr std::string_view kClassName = "KernelInformation";

  std::string DeviceDescription() override;
  std::string DeviceName() override;
  std::string ManufacturerName() override;
  std::string ServerName() override;
  std::string GetLocalVersion() override;
  std::string ServerPath() override;
  std::string ExternalHelpFile() override;
  std::shared_ptr<IPicture> ManufacturerIcon() override;
  std::shared_ptr<IPicture> DeviceIcon() override;
  std::string StdMenuEntry(std::int32_t MenuId) override;
  std::string ExtMenuEntry(std::int32_t Index) override;
  void GetExtMenuDescription(std::int32_t Index, std::int32_t& ApplicationID, std::string& Name,
                             std::string& Description) override;

 private:
  ModuleLock::LiveObject live_;
};

}  // namespace dd::plugin
