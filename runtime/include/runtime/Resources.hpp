#pragma once
// The structured resources of a component: the version block and the type library.
//
// Both travel as JSON text resources:
//
//   version block: {"fixed": {"fileVersion": [1,4,188,39], "productVersion": [1,4,0,188],
//                   "fileFlags": 0, "fileOS": "Windows32", "fileType": "DynamicLinkLibrary"},
//                   "language": 1033, "codePage": 1200,
//                   "strings": [["CompanyName", "..."], ...]}
//   type library:  {"name": "...", "imports": ["ZELHartComps"],
//                   "classes": [{"name": "...", "defaultInterface": "_...",
//                                "implements": ["IKernelInformation"]}]}

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Api.hpp"

namespace dd::rt {

struct DDRT_API VersionBlock {
  std::array<std::uint16_t, 4> fileVersion{};
  std::array<std::uint16_t, 4> productVersion{};
  std::uint32_t fileFlags = 0;
  std::string fileOS;          ///< "Windows32"
  std::string fileType;        ///< "DynamicLinkLibrary"
  std::uint16_t language = 0;  ///< 0x0409 US English
  std::uint16_t codePage = 0;  ///< 0x04B0 Unicode
  /// The text part in stored order; a key may have an empty value.
  std::vector<std::pair<std::string, std::string>> strings;

  /// The value stored under `key`, or nothing when the key is absent.
  std::optional<std::string> text(std::string_view key) const;
};

struct TypeLibraryClass {
  std::string name;
  std::string defaultInterface;
  std::vector<std::string> implements;

  friend bool operator==(const TypeLibraryClass&, const TypeLibraryClass&) = default;
};

struct TypeLibrary {
  std::string name;
  std::vector<std::string> imports;
  std::vector<TypeLibraryClass> classes;

  friend bool operator==(const TypeLibrary&, const TypeLibrary&) = default;
};

/// Parse the JSON resources; `origin` names them in error descriptions. Raise
/// errc::kInvalidData for anything malformed.
DDRT_API VersionBlock parseVersionBlock(std::string_view json, std::string_view origin);
DDRT_API TypeLibrary parseTypeLibrary(std::string_view json, std::string_view origin);

/// "1.4.188.39".
DDRT_API std::string formatVersion(const std::array<std::uint16_t, 4>& v);

}  // namespace dd::rt
