#pragma once
// How ddinspect shows one item: a view per item kind builds the item in the reference host
// and describes what the host holds afterwards (JSON for programs), and prints that
// description for a person in the chosen language.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Language.hpp"
#include "Output.hpp"
#include "host/ReferenceHost.hpp"

namespace ddinspect {

/// Variables the device was not asked for, by name, with the reason ("no universal command
/// reads it, ...").
using NotRead = std::map<std::string, std::string, std::less<>>;

struct ViewContext {
  dd::host::ReferenceHost& host;
  Language language = Language::English;
  /// With a device: what it could not be asked for; a view shows the reason in place of a
  /// value.
  const NotRead* notRead = nullptr;

  /// Why `name` has no value from the device, if it was not asked for it.
  const std::string* notReadReason(std::string_view name) const {
    if (!notRead) return nullptr;
    const auto found = notRead->find(name);
    return found == notRead->end() ? nullptr : &found->second;
  }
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
