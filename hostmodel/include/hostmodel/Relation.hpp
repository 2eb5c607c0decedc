#pragma once
// The host's relation item objects. Unit relations are the ones this device uses;
// refresh and write-as-one relations are declared for the data model's signatures.

#include <memory>
#include <string_view>

#include "hostmodel/Identity.hpp"
#include "hostmodel/Object.hpp"

namespace dd {

/// The dependent variables of a unit relation, in the order added.
class IDDRelationMemberList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDRelationMemberList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDRelationMemberList";

  virtual void Add(std::shared_ptr<IDDItemId> Id) = 0;
};

/// The host's UNIT relation object (class "ZELHartTypes.DDRelation").
class IDDRelation : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDRelation";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDRelation";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;

  virtual void SetUnit(std::shared_ptr<IDDItemId> Unit) = 0;
  /// Replaces the member list.
  virtual void SetMembers(std::shared_ptr<IDDRelationMemberList> List) = 0;
  virtual std::shared_ptr<IDDRelationMemberList> Members() = 0;
};

/// The host's REFRESH relation object; this device description has none.
class IDDRefreshRelation : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDRefreshRelation";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;
};

/// The host's WRITE_AS_ONE relation object; this device description has none.
class IDDWriteAsOneRelation : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDWriteAsOneRelation";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;
};

}  // namespace dd
