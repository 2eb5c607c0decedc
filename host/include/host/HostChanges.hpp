#pragma once
// Changes to the lists the builders filled, to reproduce what another host may hand the
// plug-in: an item array without one of its elements, a collection without one of its
// members, or a member that refers to some other item than the one the builder gave it.
// The plug-in then meets them when it resolves A[i].M and A[v].

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "host/ReferenceHost.hpp"

namespace dd::host {

/// Every element of `array` whose index is `index` is removed.
struct RemoveElement {
  std::string array;
  std::int32_t index = 0;
};

/// Every member of `collection` named `member` is removed.
struct RemoveMember {
  std::string collection;
  std::string member;
};

/// The member `member` of `collection` refers to the registered item (`target`, `kind`).
struct RedirectMember {
  std::string collection;
  std::string member;
  std::string target;
  std::int32_t kind = 0;
};

using HostChange = std::variant<RemoveElement, RemoveMember, RedirectMember>;

/// The source of the errors applyChanges raises for changes the host cannot make.
inline constexpr std::string_view kHostChangesSource = "HostChanges";

/// The change in words: "element 1 of dynamic_variables removed".
std::string describe(const HostChange& change);

/// Applies `changes` to the lists the host holds now (build the arrays and collections
/// first, as prepareLookups does). Every change is checked before any is made: an array or
/// collection that is not registered or not built, an element or member it does not have,
/// or a redirect to an item that is not registered raises errc::kInvalidArgument (source
/// kHostChangesSource) and changes nothing.
///
/// Member changes come first; then the item arrays are built again, so that elements
/// reached through a collection (145 and 146 of variable_array) see the changed members, as
/// they would when the host next asked for the arrays; element removals come last.
void applyChanges(ReferenceHost& host, std::span<const HostChange> changes);

}  // namespace dd::host
