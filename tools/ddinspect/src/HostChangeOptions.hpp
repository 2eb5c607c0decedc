#pragma once
// Options that change the host's arrays and collections before an item is built, so a
// person can see what the plug-in does when a host lacks an element or a member, or when a
// member refers to something other than a variable.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "host/HostChanges.hpp"

namespace ddinspect {

struct HostChangeOptions {
  std::vector<std::string> removeElements;   ///< ARRAY:INDEX
  std::vector<std::string> removeMembers;    ///< COLLECTION:MEMBER
  std::vector<std::string> redirectMembers;  ///< COLLECTION:MEMBER=KIND:NAME
};

/// Adds --remove-element, --remove-member and --redirect-member to `command`.
void addHostChangeOptions(CLI::App& command, HostChangeOptions& options);

/// What the help of a command with these options says about them.
extern const char* const kHostChangeHelp;

/// Reads the options, element removals first, then member removals, then redirects. A
/// malformed one raises UsageError naming it.
std::vector<dd::host::HostChange> readHostChanges(const HostChangeOptions& options);

/// Applies the changes to the host's built arrays and collections; an array, collection,
/// element, member or target the host does not have raises UsageError and changes nothing.
void applyHostChanges(dd::host::ReferenceHost& host,
                      const std::vector<dd::host::HostChange>& changes);

/// Whether one of the changes is to the array or collection `name` itself.
bool changesItem(const std::vector<dd::host::HostChange>& changes, const std::string& name);

}  // namespace ddinspect
