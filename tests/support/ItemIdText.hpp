#pragma once
// Item ids as tests compare them: the name, with the kind where it is not a variable.

#include <memory>
#include <optional>
#include <string>

#include "host/ItemId.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::testing {

/// "sensor_value", "root_menu (menu)", "Nothing" for an id set to Nothing.
inline std::string idText(const std::shared_ptr<host::ItemId>& id) {
  if (!id) return "Nothing";
  if (id->kind() == ItemKind::kVariable) return id->name();
  return id->name() + " (" + std::string(itemKindName(id->kind())) + ")";
}

/// As above, and "not set" for an id that was never given.
inline std::string idText(const std::optional<std::shared_ptr<host::ItemId>>& id) {
  return id ? idText(*id) : "not set";
}

}  // namespace dd::testing
