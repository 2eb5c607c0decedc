#pragma once
// The item kinds as a person names them on the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ddinspect {

/// "variable", "command", "menu", "method", "relation", "array", "collection" (and the
/// longer "unit-relation", "item-array") to ItemKind; nothing for anything else.
std::optional<std::int32_t> parseItemKind(std::string_view text);

/// The short name of a kind, as parseItemKind reads it back.
std::string itemKindWord(std::int32_t kind);

/// The accepted kind names, for help texts and errors.
inline constexpr std::string_view kItemKindWords =
    "variable, command, menu, method, relation, array, collection";

}  // namespace ddinspect
