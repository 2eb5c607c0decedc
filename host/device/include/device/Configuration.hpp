#pragma once
// A transmitter's configuration: the variables that a write command carries and a read
// command returns, and that are neither process values (class dynamic) nor the host's own
// (class local); and the unit variable of a unit relation that commands write and read,
// whatever its class, since the values expressed in it mean nothing without it. Loading one writes them in an order the description supports: a variable
// after those its build reads (a unit before the values expressed in it, a range before
// the values that must lie inside it), write protection last.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/CommandLayouts.hpp"

namespace dd::device {

/// The configuration variables, in the order the read commands list them.
std::vector<std::string> configurationVariables(CommandLayouts& layouts);

/// For each of `names`, the others of `names` that must be written before it: the unit
/// variable of its unit relation, and every variable whose value its build reads under the
/// host's current values (a range that follows a unit, an entry list that follows another
/// setting). Write protection is written after all others.
std::map<std::string, std::set<std::string>, std::less<>> writtenBefore(
    host::ReferenceHost& host, const std::vector<std::string>& names);

/// `names` ordered so that each comes after what writtenBefore() puts before it, otherwise
/// as given. A circle of such needs (which a description should not hold) keeps the given
/// order among those in it.
std::vector<std::string> writeOrder(
    const std::vector<std::string>& names,
    const std::map<std::string, std::set<std::string>, std::less<>>& before);

}  // namespace dd::device
