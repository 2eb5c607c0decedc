#pragma once
// References, and the base of every registered item object.
//
// A reference is either the one an item object hands out (bound to that object and its
// current id) or one the kernel makes for an array element or collection member (holding
// the element's or member's item id, resolved through the registry when asked). Variable,
// Method, ItemArray and Collection all answer the referenced item object whatever its
// kind: the caller's checked cast decides whether it is the interface it needs.

#include <memory>
#include <string_view>

#include "host/HostObject.hpp"
#include "host/ItemId.hpp"
#include "hostmodel/Identity.hpp"

namespace dd::host {

class ItemReference;
class ItemRegistry;

class HostReference : public HostObject, public IDDReference {
 public:
  std::shared_ptr<IDDItemId> ItemId() override;
  ObjectPtr Variable() override;
  ObjectPtr Method() override;
  ObjectPtr ItemArray() override;
  ObjectPtr Collection() override;

  /// The id of the referenced item; Nothing when the item has none.
  virtual std::shared_ptr<host::ItemId> itemId() const = 0;
  /// The referenced item object; Nothing when nothing is registered under the id.
  virtual ObjectPtr target() const = 0;

 protected:
  explicit HostReference(std::shared_ptr<CallRecorder> recorder);
};

/// The state every registered item object shares: its id and its own reference.
class RegisteredItem : public HostObject {
 public:
  /// The id given to SetId; Nothing before.
  const std::shared_ptr<ItemId>& id() const noexcept { return id_; }
  /// The item's own reference: the same object for as long as someone holds it.
  std::shared_ptr<ItemReference> reference();

 protected:
  using HostObject::HostObject;
  void setId(const std::shared_ptr<IDDItemId>& id, std::string_view operation);

 private:
  std::shared_ptr<ItemId> id_;
  std::weak_ptr<ItemReference> reference_;
};

/// SetId and Reference of an item interface I.
template <class I>
class Item : public RegisteredItem, public I {
 public:
  /// Nothing raises errc::kNothing; SetId again replaces the id.
  void SetId(std::shared_ptr<IDDItemId> id) override {
    call(
        "SetId", [&] { setId(id, "SetId"); }, id);
  }
  std::shared_ptr<IDDReference> Reference() override {
    return call("Reference", [&] { return std::shared_ptr<IDDReference>(reference()); });
  }

 protected:
  Item(std::shared_ptr<CallRecorder> recorder, std::string_view className)
      : RegisteredItem(std::move(recorder), className, I::kInterfaceName) {}
};

/// The reference an item object hands out.
class ItemReference final : public HostReference {
 public:
  ItemReference(std::shared_ptr<CallRecorder> recorder, std::shared_ptr<RegisteredItem> item);

  std::shared_ptr<host::ItemId> itemId() const override { return item_->id(); }
  ObjectPtr target() const override { return item_; }
  const std::shared_ptr<RegisteredItem>& item() const noexcept { return item_; }

 private:
  std::shared_ptr<RegisteredItem> item_;
};

/// The reference the kernel makes for an array element or a collection member.
class ElementReference final : public HostReference {
 public:
  ElementReference(std::shared_ptr<CallRecorder> recorder, std::shared_ptr<host::ItemId> id,
                   std::weak_ptr<const ItemRegistry> registry);

  std::shared_ptr<host::ItemId> itemId() const override { return id_; }
  /// The item registered under the id now; Nothing when none is (or the host is gone).
  ObjectPtr target() const override;

 private:
  std::shared_ptr<host::ItemId> id_;
  std::weak_ptr<const ItemRegistry> registry_;
};

}  // namespace dd::host
