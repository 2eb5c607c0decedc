/*
 * Finds and caches the host type of each variable an item id reaches, and turns such types and ids
 * into text for people. typeOf builds a variable only the first time its name is asked. Later
 * calls return the cached JSON, including a failed build's error, so each variable is built at
 * most once per ReachedVariables object.
 */
#include "ReachedVariables.hpp"

#include "HostCodes.hpp"

#include "ItemKinds.hpp"
#include "hostmodel/ItemKind.hpp"
#include "hostmodel/TypeCode.hpp"

namespace ddinspect {
namespace {


// Host variable type codes.
using dd::TypeCode::kFloat;

}  // namespace

Json ReachedVariables::typeOf(const std::shared_ptr<dd::host::ItemId>& id) {
  // Only an initialized id of variable kind can have a type. Anything else, including a null
  // pointer, gives null before the host is consulted.
  if (!id || !id->initialized() || id->kind() != dd::ItemKind::kVariable) return nullptr;
  if (!host_.variable(id->name())) return nullptr;
  if (const auto known = types_.find(id->name()); known != types_.end()) return known->second;

  Json type{{"code", nullptr}, {"name", "unknown"}, {"size", nullptr}};
  try {
    const auto variable = host_.buildVariable(id->name());
    if (const auto& descriptor = variable->type(); descriptor && descriptor->code()) {
      type["code"] = *descriptor->code();
      type["name"] = typeCodeName(*descriptor->code());
      type["size"] = optionalJson(descriptor->size());
    }
  } catch (const dd::Error& e) {
    // A failed build still gives a type: code stays null and the error's text is kept, so the
    // caller can show why the type is unknown.
    type["error"] = e.description();
  }
  types_.emplace(id->name(), type);
  return type;
}

std::string typeText(const Json& type) {
  if (type.is_null()) return {};
  if (type["code"].is_null()) {
    return type.contains("error")
               ? "unknown type (build failed: " + type["error"].get<std::string>() + ")"
               : "unknown type";
  }
  std::string text = type["name"].get<std::string>();
  // A FLOAT is shown without its size, and any other type with a size has it appended, so
  // ENUMERATED of size 1 gives "ENUMERATED 1".
  if (!type["size"].is_null() && type["code"].get<std::int32_t>() != kFloat) {
    text += ' ' + std::to_string(type["size"].get<std::int32_t>());
  }
  return text;
}

std::string reachedText(const Json& id) {
  if (id.is_null()) return "no target";
  // The "unset" key marks an id that was never given, which is kept apart from a null id ("no
  // target").
  if (id.contains("unset")) return "(not set)";
  const std::string name = id["name"].get<std::string>();
  const std::string kind = id["kind"].get<std::string>();
  if (kind == itemKindWord(dd::ItemKind::kVariable)) return name;
  return name + " (" + kind + ")";
}

}  // namespace ddinspect
