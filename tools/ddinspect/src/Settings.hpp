#pragma once
// The --set VARIABLE=VALUE option: current values a person gives the host before the
// component builds or runs anything.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "host/ReferenceHost.hpp"

namespace ddinspect {

/// Adds the repeatable --set option to `command`, collecting into `settings`.
void addSetOption(CLI::App& command, std::vector<std::string>& settings);

/// Reads all settings first, so a mistake changes nothing, then gives the host each value.
/// Raises UsageError for a malformed setting, a name that is no variable of the component,
/// or a value that cannot be read.
void applySettings(dd::host::ReferenceHost& host, const std::vector<std::string>& settings);

}  // namespace ddinspect
