#pragma once
// Item arrays and collections as the device description gives them: the elements of an
// array (index -> item) and the members of a collection (name -> variable), each with a
// description and a help text.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "commands/ReferenceChain.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::plugin::relations {

/// One element of an item array. Its item is named directly (`item` with `kind`) or, when
/// `chain` is set, is whatever the chained reference reaches when the array is built; `item`
/// then names the variable it reaches in this device, for the reader.
struct ArrayElement {
  std::int32_t index;
  std::string_view item;
  std::int32_t kind = ItemKind::kVariable;
  std::optional<ChainedReference> chain = std::nullopt;
  std::string_view description = {};
  std::string_view help = {};
};

struct ItemArrayDescription {
  std::span<const ArrayElement> elements;
};

/// One member of a collection, referring to a variable.
struct CollectionMember {
  std::string_view name;
  std::string_view variable;
  std::string_view description;
  std::string_view help;
};

struct CollectionDescription {
  /// Label and help of the collection; a collection without them sets neither.
  std::optional<std::string_view> label;
  std::optional<std::string_view> help;
  std::span<const CollectionMember> members;
};

}  // namespace dd::plugin::relations
