#pragma once
// ItemKind: the kind of a device-description item, as an item id carries it.

#include <cstdint>
#include <string_view>

namespace dd {

namespace ItemKind {
inline constexpr std::int32_t kVariable = 0;
inline constexpr std::int32_t kCommand = 1;
inline constexpr std::int32_t kMenu = 2;
inline constexpr std::int32_t kEditDisplay = 3;
inline constexpr std::int32_t kMethod = 4;
inline constexpr std::int32_t kRefreshRelation = 5;
inline constexpr std::int32_t kUnitRelation = 6;
inline constexpr std::int32_t kWriteAsOneRelation = 7;
inline constexpr std::int32_t kItemArray = 8;
inline constexpr std::int32_t kCollection = 9;
}  // namespace ItemKind

/// The lower-case name of a kind ("variable", "unit relation"); empty for unknown kinds.
constexpr std::string_view itemKindName(std::int32_t kind) {
  switch (kind) {
    case ItemKind::kVariable: return "variable";
    case ItemKind::kCommand: return "command";
    case ItemKind::kMenu: return "menu";
    case ItemKind::kEditDisplay: return "edit display";
    case ItemKind::kMethod: return "method";
    case ItemKind::kRefreshRelation: return "refresh relation";
    case ItemKind::kUnitRelation: return "unit relation";
    case ItemKind::kWriteAsOneRelation: return "write-as-one relation";
    case ItemKind::kItemArray: return "item array";
    case ItemKind::kCollection: return "collection";
    default: return {};
  }
}

}  // namespace dd
