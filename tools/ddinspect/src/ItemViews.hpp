#pragma once
// How ddinspect shows one item: a view per item kind builds the item in the reference host
// and describes what the host holds afterwards (JSON for programs), and prints that
// description for a person in the chosen language.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "Language.hpp"
#include "Output.hpp"
#include "host/ReferenceHost.hpp"

namespace ddinspect {

struct ViewContext {
  dd::host::ReferenceHost& host;
  Language language = Language::English;
};

struct ItemView {
  /// Builds the item `name` and describes what the host holds. Texts stay whole
  /// (multilingual); values that were never set are null.
  Json (*describe)(ViewContext& context, const std::string& name);
  /// Prints a description for a person.
  void (*print)(ViewContext& context, const Json& description, std::ostream& out);
};

/// The view of a kind; kinds without their own view get one that only builds the item.
const ItemView& itemView(std::int32_t kind);

/// The kind under which `name` is registered, or nothing.
std::optional<std::int32_t> registeredKind(dd::host::ReferenceHost& host, const std::string& name);

// ---- pieces the views share ----

/// {"name": ..., "kind": ...} for an id; null for Nothing.
Json itemIdJson(const std::shared_ptr<dd::host::ItemId>& id);
/// As above; a value never set is null too, and `unset` tells which.
Json itemIdJson(const std::optional<std::shared_ptr<dd::host::ItemId>>& id);
/// "name" (or "Nothing", or "(not set)") for people.
std::string itemIdText(const Json& id);
/// The text in the chosen language, or `whenNull` for a null.
std::string textIn(ViewContext& context, const Json& text, std::string_view whenNull = "(none)");

}  // namespace ddinspect
