#pragma once
// Where the component file was loaded from, asked of the runtime on every call.

#include <filesystem>

namespace dd::plugin {

/// The absolute path of the loaded component file.
std::filesystem::path componentFile();

}  // namespace dd::plugin
