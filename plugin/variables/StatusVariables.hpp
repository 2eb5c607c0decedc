#pragma once
// The builders of device_status and the device-specific status bytes. Each is a read-only
// BIT_ENUMERATED byte: label, handling, class, then the type with its bit bound and its
// bits in ascending mask order. Every bit gets a new status class with a new output status
// list on every build.

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "frame/ItemBuilders.hpp"
#include "variables/StatusBits.hpp"
#include "variables/VariableEngine.hpp"

namespace dd::plugin::variables {

/// The bit bound of a bit-enumeration: its highest mask.
constexpr std::int32_t bitBoundOf(std::span<const BitEntry> bits) {
  std::int32_t highest = 0;
  for (const auto& bit : bits) highest = bit.mask > highest ? bit.mask : highest;
  return highest;
}

/// Whether every bit is one bit of a byte and the masks ascend.
constexpr bool isAscendingSingleBits(std::span<const BitEntry> bits) {
  std::int32_t previous = 0;
  for (const auto& bit : bits) {
    const bool singleBit = bit.mask > 0 && bit.mask <= 0x80 && (bit.mask & (bit.mask - 1)) == 0;
    if (!singleBit || bit.mask <= previous) return false;
    previous = bit.mask;
  }
  return true;
}

/// device_status: help right after the label; the action list after the last bit.
inline constexpr VarStep kDeviceStatus[] = {
    Label{"Device status|de|Gerätestatus"},
    Help{kDeviceStatusHelp},
    Handling{kRead},
    Class{VarClass::kHart, VarClass::kDiagnostic},
    BitEnumerated{bitBoundOf(kDeviceStatusBits)},
    Bits{kDeviceStatusBits},
    Actions{"header_status_update"},
};
static_assert(isAscendingSingleBits(kDeviceStatusBits) && bitBoundOf(kDeviceStatusBits) == 0x80);

/// The steps of the device-specific status byte kStatusBytes[Byte].
template <std::size_t Byte>
struct StatusByteSteps {
  static constexpr const StatusByte& kByte = kStatusBytes[Byte];
  static_assert(isAscendingSingleBits(kByte.bits));

  static constexpr VarStep kSteps[] = {
      Label{kByte.label},
      Handling{kRead},
      Class{VarClass::kDevice, VarClass::kDiagnostic, VarClass::kDynamic},
      BitEnumerated{bitBoundOf(kByte.bits)},
      Bits{kByte.bits},
  };
};

template <std::size_t... Byte>
consteval std::array<NamedBuilder<VariableBuilder>, sizeof...(Byte)> statusByteRows(
    std::index_sequence<Byte...>) {
  return {{{kStatusBytes[Byte].name, {&buildFromSteps<StatusByteSteps<Byte>::kSteps>}}...}};
}

inline constexpr std::array<NamedBuilder<VariableBuilder>, 1> kDeviceStatusRow = {{
    {"device_status", {&buildFromSteps<kDeviceStatus>}},
}};

/// device_status and the eighteen device-specific status bytes.
inline constexpr auto kStatusVariables =
    concatRows(kDeviceStatusRow, statusByteRows(std::make_index_sequence<kStatusBytes.size()>{}));
static_assert(kStatusVariables.size() == 19);

}  // namespace dd::plugin::variables
