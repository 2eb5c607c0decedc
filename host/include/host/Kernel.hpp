#pragma once
// The kernel of the reference host: resolves item ids, array elements and collection
// members over what the builders filled.

#include <memory>

#include "host/HostObject.hpp"
#include "host/Registry.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/Value.hpp"

namespace dd::host {

/// Item ids match by exact name and kind. The four Get operations answer the item object
/// registered under the id whatever its kind; the caller's checked cast decides.
class Kernel final : public HostObject, public IDDKernel {
 public:
  Kernel(std::shared_ptr<CallRecorder> recorder, std::shared_ptr<const ItemRegistry> registry);

  ObjectPtr GetVariable(std::shared_ptr<IDDItemId> id) override;
  ObjectPtr GetMethod(std::shared_ptr<IDDItemId> id) override;
  ObjectPtr GetItemArray(std::shared_ptr<IDDItemId> id) override;
  ObjectPtr GetCollection(std::shared_ptr<IDDItemId> id) override;

  /// `base` must be an item array of this host, else the answer is Nothing. Walks its
  /// current element list in order and takes the first element whose index equals `index`
  /// by the variant equality (so Integer 1, Long 1 and Double 1.0 all find index 1, Empty
  /// finds 0, Null and texts find nothing). Answers a new reference for that element's
  /// item id. An element whose item id was never set, or was set to Nothing, points
  /// nowhere and is treated as missing: the answer is then Nothing, not a later element.
  std::shared_ptr<IDDReference> GetArrayElement(ObjectPtr base, const Value& index) override;
  /// `base` must be a collection of this host, else the answer is Nothing; `member` must
  /// be a String value (errc::kInvalidArgument otherwise). Answers a new reference for the
  /// first member with exactly that name; Nothing when there is none or when its item id
  /// is Nothing or was never set.
  std::shared_ptr<IDDReference> GetCollectionMember(ObjectPtr base, const Value& member) override;

 private:
  ObjectPtr lookUp(const std::shared_ptr<IDDItemId>& id, std::string_view operation) const;
  std::shared_ptr<IDDReference> referenceTo(const std::shared_ptr<ItemId>& id) const;

  std::shared_ptr<const ItemRegistry> registry_;
};

}  // namespace dd::host
