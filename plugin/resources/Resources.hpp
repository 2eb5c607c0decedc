#pragma once
// The component's resources: two icons, string table entry 1000, the version block and the
// type library.

#include <cstdint>
#include <optional>
#include <span>

#include "runtime/EntryPoints.hpp"

namespace dd::plugin {

/// The bytes of a resource, or nothing when the component has no such resource.
std::optional<std::span<const std::uint8_t>> findResource(rt::ResourceKind kind, std::int32_t id);

}  // namespace dd::plugin
