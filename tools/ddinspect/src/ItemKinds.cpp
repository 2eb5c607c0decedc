/*
 * Maps the words a person types for an item kind to dd::ItemKind numbers and back, by a linear
 * search of one table in each direction. Two kinds have two words each, so reading the table
 * forward accepts both, while reading it backward returns the first word listed. For example,
 * kUnitRelation prints as "relation" and kItemArray as "array", and each reads back to the same
 * kind.
 */
#include "ItemKinds.hpp"

#include <array>
#include <utility>

#include "hostmodel/ItemKind.hpp"

namespace ddinspect {
namespace {

// The short word of each kind must stay ahead of its longer alias, because itemKindWord returns
// the first word that matches.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 9> kWords = {{
    {"variable", dd::ItemKind::kVariable},
    {"command", dd::ItemKind::kCommand},
    {"menu", dd::ItemKind::kMenu},
    {"method", dd::ItemKind::kMethod},
    {"relation", dd::ItemKind::kUnitRelation},
    {"unit-relation", dd::ItemKind::kUnitRelation},
    {"array", dd::ItemKind::kItemArray},
    {"item-array", dd::ItemKind::kItemArray},
    {"collection", dd::ItemKind::kCollection},
}};

}  // namespace

std::optional<std::int32_t> parseItemKind(std::string_view text) {
  for (const auto& [word, kind] : kWords) {
    if (word == text) return kind;
  }
  return std::nullopt;
}

std::string itemKindWord(std::int32_t kind) {
  for (const auto& [word, k] : kWords) {
    if (k == kind) return std::string(word);
  }
  // A kind missing from the table is still named, e.g. 99 gives "kind 99", but parseItemKind
  // cannot read that back.
  return "kind " + std::to_string(kind);
}

}  // namespace ddinspect
