/*
 * Finds the shared library component to load by trying three places in turn: a path given with
 * --component, then the file recorded in the runtime registry, then a file beside the running
 * program. The first hit wins, and its label names where it came from. An empty given path counts
 * as not given, and std::nullopt means that none of the three places had the component.
 */
#include "host/ComponentLocation.hpp"

#include <unistd.h>

#include <array>
#include <string_view>
#include <system_error>

#include "runtime/Registry.hpp"

namespace dd::host {
namespace {

constexpr std::string_view kComponentFileName = "ZELQRN_V11980101.so";

// Beside the program: lib/ in a build tree, lib/pelora-dd/ in an installed tree.
std::filesystem::path builtComponent() {
  std::array<char, 4096> buffer{};
  // readlink does not add a terminating null, so one byte is held back and n sets the string
  // length. A failure or an empty result gives an empty path, which locateComponent treats as not
  // found.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  const std::filesystem::path self(std::string(buffer.data(), static_cast<std::size_t>(n)));
  // Two parent_path steps climb from the program file to its directory's parent, so
  // /opt/x/bin/tool gives /opt/x/lib.
  const auto lib = self.parent_path().parent_path() / "lib";
  std::error_code ec;
  if (std::filesystem::exists(lib / kComponentFileName, ec)) return lib / kComponentFileName;
  // This fallback is returned without an existence check, and locateComponent makes that check.
  return lib / "pelora-dd" / kComponentFileName;
}

}  // namespace

std::optional<ComponentLocation> locateComponent(const std::filesystem::path& given) {
  if (!given.empty()) return ComponentLocation{given, "--component"};
  if (auto record = rt::readRecord(kComponentTypeLibrary)) {
    return ComponentLocation{record->file, "registry"};
  }
  std::error_code ec;
  if (auto built = builtComponent(); !built.empty() && std::filesystem::exists(built, ec)) {
    return ComponentLocation{built, "build"};
  }
  return std::nullopt;
}

}  // namespace dd::host
