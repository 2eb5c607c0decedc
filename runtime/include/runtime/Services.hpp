#pragma once
// Run-time services for components: where the component file is, pictures from icon
// resources, and an empty collection.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "hostmodel/Services.hpp"
#include "runtime/Api.hpp"

namespace dd::rt {

/// The absolute, canonical path of the loaded file (component or program) that contains
/// `address`. Raises errc::kFailed when the address belongs to no loaded file.
DDRT_API std::filesystem::path modulePath(const void* address);

/// The directory of that file.
DDRT_API std::filesystem::path moduleDirectory(const void* address);

/// A new picture from the bytes of an .ico file (the first image; 24 bits per pixel with
/// a 1-bit transparency mask, its size as the directory states it). Raises
/// errc::kInvalidData for anything else, a truncated file or one whose sizes and offsets
/// do not fit its data.
DDRT_API std::shared_ptr<IPicture> loadPicture(std::span<const std::uint8_t> icoFile);

/// A new, empty collection.
DDRT_API std::shared_ptr<ICollection> newCollection();

}  // namespace dd::rt
