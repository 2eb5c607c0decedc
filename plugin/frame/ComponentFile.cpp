#include "frame/ComponentFile.hpp"

#include "runtime/Services.hpp"

namespace dd::plugin {
namespace {

// Any object of the component tells the runtime which loaded file to look at.
constexpr char kAnchor = 0;

}  // namespace

std::filesystem::path componentFile() { return rt::modulePath(&kAnchor); }

}  // namespace dd::plugin
