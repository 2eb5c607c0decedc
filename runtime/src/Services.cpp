// Where a loaded file is: the component's own directory, as a host asks for it.

#include <dlfcn.h>
#include <link.h>

#include <system_error>

#include "hostmodel/Error.hpp"
#include "runtime/Services.hpp"

namespace dd::rt {

namespace fs = std::filesystem;

fs::path modulePath(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (address == nullptr ||
      ::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr) {
    throw Error(errc::kFailed, "runtime", "the address belongs to no loaded file");
  }
  // The loader names the program itself with an empty name; the kernel knows its file.
  const fs::path file = map->l_name[0] == '\0' ? fs::path("/proc/self/exe") : fs::path(map->l_name);
  std::error_code ec;
  fs::path path = fs::canonical(file, ec);
  // A file moved or deleted since it was loaded: the name it was loaded under.
  if (ec) path = fs::absolute(file, ec).lexically_normal();
  return path;
}

fs::path moduleDirectory(const void* address) {
  return modulePath(address).parent_path();
}

}  // namespace dd::rt
