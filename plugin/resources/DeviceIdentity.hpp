#pragma once
// Who the device is, as the component tells the host and carries in its resources.

#include <cstdint>
#include <string_view>

namespace dd::plugin {

inline constexpr std::string_view kDeviceDescription = "Electrochemical Analyser (pH)";
inline constexpr std::string_view kDeviceName = "Pelora S PH / KLV 610 / V2.30";
inline constexpr std::string_view kManufacturerName = "Quellmark";
/// The component's name as its hosts know it, kept from the platform it was made for.
inline constexpr std::string_view kServerName = "ZELQRN_V11980101.dll";
/// The file version with one leading blank.
inline constexpr std::string_view kLocalVersion = " 1.4.188.39";
/// The type library, and the name under which the component registers.
inline constexpr std::string_view kTypeLibraryName = "ZELQRN_V11980101";

inline constexpr std::int32_t kManufacturerIconId = 100;
inline constexpr std::int32_t kDeviceIconId = 101;
inline constexpr std::int32_t kMakerStringId = 1000;
inline constexpr std::int32_t kVersionBlockId = 1;
inline constexpr std::int32_t kTypeLibraryId = 1;

}  // namespace dd::plugin
