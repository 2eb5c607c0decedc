#pragma once
// The names a person reads for the host's codes and flag indices, and the description of a
// bit's status class that the variable view and `status` share.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Output.hpp"
#include "host/VarType.hpp"

namespace ddinspect {

/// The ids a host asks StdMenuEntry for: 1 to 12.
inline constexpr std::int32_t kFirstStandardMenuEntry = 1;
inline constexpr std::int32_t kLastStandardMenuEntry = 12;

/// "FLOAT", "PACKED_ASCII", ...; "code N" for a code the description does not use.
std::string typeCodeName(std::int32_t code);
/// "sensor", "dynamic", "local", ...; "flag N" for others.
std::string classFlagName(std::int32_t index);
/// "misc", "more status available", "ignore in a temporary master"; "flag N" for others.
std::string statusFlagName(std::int32_t index);
/// "dynamic variable", "analog output"; "kind N" for others.
std::string outputKindName(std::int32_t kind);

/// [{"index": i, "name": ...}] for the flags that are on.
Json flagsJson(const std::vector<std::int32_t>& on, std::string (*name)(std::int32_t));

/// {"flags": [...], "outputStatus": [{"kind", "kindName", "manual", "bad"}...]}; the list is
/// null when the host was given none, the whole is null for no status class.
Json statusClassJson(const std::shared_ptr<dd::host::StatusClass>& statusClass);

}  // namespace ddinspect
