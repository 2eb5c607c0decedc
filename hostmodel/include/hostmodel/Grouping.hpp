#pragma once
// The host's grouping items: item arrays (index -> item) and collections (name -> item).

#include <cstdint>
#include <memory>
#include <string_view>

#include "hostmodel/Identity.hpp"
#include "hostmodel/Object.hpp"

namespace dd {

/// One element of an item array: index, item id, description and help.
class IDDArrayElement : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDArrayElement";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDArrayElement";

  virtual void Index(std::int32_t Index) = 0;
  /// The index as a 16-bit integer.
  virtual std::int16_t GetIndex() = 0;
  virtual void SetItemId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual void Description(std::string_view Text) = 0;
  virtual void Help(std::string_view Text) = 0;
};

/// The elements of an item array, in the order added.
class IDDArrayElementList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDArrayElementList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDArrayElementList";

  /// Appends when `Position` is 0 (the only value this plug-in passes); n >= 1 inserts
  /// before the n-th element. `Reserved` is always 0.
  virtual void Add(std::shared_ptr<IDDArrayElement> Element, std::int32_t Position,
                   std::int32_t Reserved) = 0;
  virtual std::int32_t Count() = 0;
  /// The element at `Index`, counted from 0; raises errc::kOutOfRange outside the list.
  virtual std::shared_ptr<IDDArrayElement> Item(std::int32_t Index) = 0;
};

/// The host's ITEM_ARRAY object (class "ZELHartTypes.DDItemArray").
class IDDItemArray : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDItemArray";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDItemArray";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;

  /// Replaces the element list.
  virtual void SetElements(std::shared_ptr<IDDArrayElementList> List) = 0;
  virtual std::shared_ptr<IDDArrayElementList> Elements() = 0;
};

/// One member of a collection: name, item id, description and help.
class IDDMember : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMember";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDMember";

  virtual void Name(std::string_view Name) = 0;
  virtual void SetItemId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual void Description(std::string_view Text) = 0;
  virtual void Help(std::string_view Text) = 0;
};

/// The members of a collection, in the order added.
class IDDMemberList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMemberList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDMemberList";

  virtual void Add(std::shared_ptr<IDDMember> Member) = 0;
};

/// The host's COLLECTION object (class "ZELHartTypes.DDItemCollection").
class IDDItemCollection : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDItemCollection";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDItemCollection";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;

  virtual void Label(std::string_view Text) = 0;
  virtual void Help(std::string_view Text) = 0;
  /// Replaces the member list.
  virtual void SetMembers(std::shared_ptr<IDDMemberList> List) = 0;
  virtual std::shared_ptr<IDDMemberList> Members() = 0;
};

}  // namespace dd
