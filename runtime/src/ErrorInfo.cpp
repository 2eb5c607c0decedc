// The error description a failing entry point leaves for its caller.

#include <optional>
#include <utility>

#include "runtime/EntryPoints.hpp"

namespace dd::rt {
namespace {

thread_local std::optional<Error> tErrorInfo;

}  // namespace

void setErrorInfo(const Error& error) { tErrorInfo = error; }

std::optional<Error> takeErrorInfo() { return std::exchange(tErrorInfo, std::nullopt); }

}  // namespace dd::rt
