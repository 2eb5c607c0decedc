#pragma once
// A menu as the device description gives it: an optional label and its entries in order.
// An entry points at a variable, menu or method by name, or at the item a collection
// member refers to; it may carry the qualifiers display-value and read-only, and a
// condition evaluated on every build.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "frame/BuilderTable.hpp"
#include "frame/MemberName.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::plugin::menus {

/// Qualifier flags of an entry: index 0 display-value, index 1 read-only.
struct Qualifiers {
  bool displayValue = false;
  bool readOnly = false;
};
inline constexpr Qualifiers kNone{};
inline constexpr Qualifiers kDisplay{true, false};
inline constexpr Qualifiers kReadOnly{false, true};
inline constexpr Qualifiers kDisplayReadOnly{true, true};

/// A condition on the values the host holds now; the entry is added when it holds.
using Condition = bool (*)(const KernelPtr& kernel);

struct MenuEntry {
  /// The target item's name; for a collection-member entry, the collection's name.
  std::string_view target;
  /// The target's ItemKind; ItemKind::kCollection for a collection-member entry.
  std::int32_t kind;
  /// The member of a collection-member entry; nothing otherwise.
  std::optional<MemberName> member = std::nullopt;
  Qualifiers qualifiers = {};
  Condition condition = nullptr;
};

/// Entry shorthands, as the menu tables read.
constexpr MenuEntry variable(std::string_view name, Qualifiers q = kNone) {
  return {name, ItemKind::kVariable, std::nullopt, q, nullptr};
}
constexpr MenuEntry menu(std::string_view name, Condition condition = nullptr) {
  return {name, ItemKind::kMenu, std::nullopt, kNone, condition};
}
constexpr MenuEntry method(std::string_view name) {
  return {name, ItemKind::kMethod, std::nullopt, kNone, nullptr};
}
constexpr MenuEntry collectionMember(std::string_view collection, MemberName member,
                                     Qualifiers q = kNone) {
  return {collection, ItemKind::kCollection, member, q, nullptr};
}

struct MenuDescription {
  /// Menus without a label leave the host's label as it is.
  std::optional<std::string_view> label;
  std::span<const MenuEntry> entries;
};

}  // namespace dd::plugin::menus
