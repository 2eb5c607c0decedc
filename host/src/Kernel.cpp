// The kernel: lookups of items, array elements and collection members.

#include "host/Kernel.hpp"

#include <utility>

#include "host/Grouping.hpp"

namespace dd::host {

// The kernel keeps a read-only handle to the registry, and a null one raises at construction.
Kernel::Kernel(std::shared_ptr<CallRecorder> recorder, std::shared_ptr<const ItemRegistry> registry)
    : HostObject(std::move(recorder), "DDKernel", IDDKernel::kInterfaceName),
      registry_(std::move(registry)) {
  if (!registry_) raiseNothing("DDKernel", "the item registry");
}

// The registry is searched by the name and kind stored in the id. The four Get methods therefore
// differ only in the operation name they pass, and the kind always comes from the id, not from
// which method was called.
ObjectPtr Kernel::lookUp(const std::shared_ptr<IDDItemId>& id, std::string_view operation) const {
  const auto named = requireNamedId(id, source(operation));
  return registry_->item(named->name(), named->kind());
}

ObjectPtr Kernel::GetVariable(std::shared_ptr<IDDItemId> id) {
  return call(
      "GetVariable", [&] { return lookUp(id, "GetVariable"); }, id);
}

ObjectPtr Kernel::GetMethod(std::shared_ptr<IDDItemId> id) {
  return call(
      "GetMethod", [&] { return lookUp(id, "GetMethod"); }, id);
}

ObjectPtr Kernel::GetItemArray(std::shared_ptr<IDDItemId> id) {
  return call(
      "GetItemArray", [&] { return lookUp(id, "GetItemArray"); }, id);
}

ObjectPtr Kernel::GetCollection(std::shared_ptr<IDDItemId> id) {
  return call(
      "GetCollection", [&] { return lookUp(id, "GetCollection"); }, id);
}

// Each call builds a new ElementReference that shares the registry and the recorder.
std::shared_ptr<IDDReference> Kernel::referenceTo(const std::shared_ptr<ItemId>& id) const {
  return std::make_shared<ElementReference>(recorder(), id, registry_);
}

// A miss returns null rather than raising. That covers a base that is not an item array, an unset
// element list, no element whose index equals index, and a matching element with no item id. The
// first element that matches wins.
std::shared_ptr<IDDReference> Kernel::GetArrayElement(ObjectPtr base, const Value& index) {
  return call(
      "GetArrayElement",
      [&]() -> std::shared_ptr<IDDReference> {
        const auto array = std::dynamic_pointer_cast<ItemArray>(base);
        if (!array || !array->elements()) return nullptr;
        for (const auto& element : array->elements()->entries()) {
          if (!element->index() || !isEqual(Value::Long(*element->index()), index)) continue;
          const auto& id = element->itemId();
          if (!id || !*id) return nullptr;  // the element points nowhere
          return referenceTo(*id);
        }
        return nullptr;
      },
      base, index);
}

// A member name that is not a String raises, unlike the array lookup, but every other miss returns
// null. Names must match exactly, and the first member with that name wins.
std::shared_ptr<IDDReference> Kernel::GetCollectionMember(ObjectPtr base, const Value& member) {
  return call(
      "GetCollectionMember",
      [&]() -> std::shared_ptr<IDDReference> {
        if (!member.isString()) {
          throw Error(errc::kInvalidArgument, source("GetCollectionMember").text(),
                      "the member name must be a String value, not " +
                          std::string(Value::kindName(member.kind())));
        }
        const auto collection = std::dynamic_pointer_cast<ItemCollection>(base);
        if (!collection || !collection->members()) return nullptr;
        for (const auto& entry : collection->members()->entries()) {
          if (entry->name() != *member.text()) continue;
          const auto& id = entry->itemId();
          if (!id || !*id) return nullptr;  // the member points nowhere
          return referenceTo(*id);
        }
        return nullptr;
      },
      base, member);
}

}  // namespace dd::host
