// References and the base of registered item objects.

#include "host/Reference.hpp"

#include <utility>

#include "host/Registry.hpp"

namespace dd::host {

HostReference::HostReference(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDReference", IDDReference::kInterfaceName) {}

// This accessor and the four below all resolve through target(), so each returns the same object
// whatever its name. Asking a variable's reference for Method gives the variable.
std::shared_ptr<IDDItemId> HostReference::ItemId() {
  return call("ItemId", [&] { return std::shared_ptr<IDDItemId>(itemId()); });
}

ObjectPtr HostReference::Variable() {
  return call("Variable", [&] { return target(); });
}

ObjectPtr HostReference::Method() {
  return call("Method", [&] { return target(); });
}

ObjectPtr HostReference::ItemArray() {
  return call("ItemArray", [&] { return target(); });
}

ObjectPtr HostReference::Collection() {
  return call("Collection", [&] { return target(); });
}

// Caches the reference weakly. While someone holds the returned reference, later calls give the
// same object; once every holder lets go, a new one is made. The reference holds the item
// strongly, so a strong cache here would form a cycle.
std::shared_ptr<ItemReference> RegisteredItem::reference() {
  if (auto existing = reference_.lock()) return existing;
  // shared_from_this requires that the item is already owned by a shared_ptr.
  auto self = std::static_pointer_cast<RegisteredItem>(shared_from_this());
  auto created = std::make_shared<ItemReference>(recorder(), std::move(self));
  reference_ = created;
  return created;
}

void RegisteredItem::setId(const std::shared_ptr<IDDItemId>& id, std::string_view operation) {
  // Stores the id only if it is a host ItemId; otherwise requireHost raises an error naming this
  // operation.
  id_ = requireHost<host::ItemId>(id, source(operation), "the item id");
}

ItemReference::ItemReference(std::shared_ptr<CallRecorder> recorder,
                             std::shared_ptr<RegisteredItem> item)
    : HostReference(std::move(recorder)), item_(std::move(item)) {
  if (!item_) raiseNothing("DDReference", "the referenced item");
}

ElementReference::ElementReference(std::shared_ptr<CallRecorder> recorder,
                                   std::shared_ptr<host::ItemId> id,
                                   std::weak_ptr<const ItemRegistry> registry)
    : HostReference(std::move(recorder)), id_(std::move(id)), registry_(std::move(registry)) {}

// Resolves through the registry on each call rather than caching. It gives null when the registry
// is gone, the id is missing or uninitialized, or nothing is registered under that name and kind.
ObjectPtr ElementReference::target() const {
  const auto registry = registry_.lock();
  if (!registry || !id_ || !id_->initialized()) return nullptr;
  return registry->item(id_->name(), id_->kind());
}

}  // namespace dd::host
