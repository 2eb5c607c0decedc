#pragma once
// Where a program of this project finds the component it loads: the file it was given,
// else the registered one, else the one built beside the program (bin/PROGRAM beside
// lib/ZELQRN_V11980101.so).

#include <filesystem>
#include <optional>
#include <string>

namespace dd::host {

struct ComponentLocation {
  std::filesystem::path file;
  /// How it was chosen: "--component", "registry" or "build".
  std::string origin;
};

/// The type library name of the component this project builds.
inline constexpr const char* kComponentTypeLibrary = "ZELQRN_V11980101";

/// `given` when not empty, else the registered component, else the one built beside the
/// running program; nothing when there is none.
std::optional<ComponentLocation> locateComponent(const std::filesystem::path& given);

}  // namespace dd::host
