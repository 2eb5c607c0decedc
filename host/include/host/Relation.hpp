#pragma once
// The relation objects of the reference host.

#include <memory>
#include <optional>
#include <vector>

#include "host/HostObject.hpp"
#include "host/ItemId.hpp"
#include "host/Reference.hpp"
#include "hostmodel/Relation.hpp"

namespace dd::host {

/// The dependent variables of a unit relation, in the order added.
class RelationMemberList final : public HostObject, public IDDRelationMemberList {
 public:
  explicit RelationMemberList(std::shared_ptr<CallRecorder> recorder);

  /// Nothing raises errc::kNothing.
  void Add(std::shared_ptr<IDDItemId> id) override;

  const std::vector<std::shared_ptr<ItemId>>& entries() const noexcept { return entries_; }

 private:
  std::vector<std::shared_ptr<ItemId>> entries_;
};

/// A unit relation.
class Relation final : public Item<IDDRelation> {
 public:
  explicit Relation(std::shared_ptr<CallRecorder> recorder);

  /// Nothing is accepted.
  void SetUnit(std::shared_ptr<IDDItemId> unit) override;
  /// Replaces the member list.
  void SetMembers(std::shared_ptr<IDDRelationMemberList> list) override;
  /// The list given last to SetMembers; Nothing before.
  std::shared_ptr<IDDRelationMemberList> Members() override;

  /// Nothing when SetUnit was never called; a null id when it was called with Nothing.
  const std::optional<std::shared_ptr<ItemId>>& unit() const noexcept { return unit_; }
  const std::shared_ptr<RelationMemberList>& members() const noexcept { return members_; }

 private:
  std::optional<std::shared_ptr<ItemId>> unit_;
  std::shared_ptr<RelationMemberList> members_;
};

/// A refresh relation: only an id and a reference.
class RefreshRelation final : public Item<IDDRefreshRelation> {
 public:
  explicit RefreshRelation(std::shared_ptr<CallRecorder> recorder);
};

/// A write-as-one relation: only an id and a reference.
class WriteAsOneRelation final : public Item<IDDWriteAsOneRelation> {
 public:
  explicit WriteAsOneRelation(std::shared_ptr<CallRecorder> recorder);
};

}  // namespace dd::host
