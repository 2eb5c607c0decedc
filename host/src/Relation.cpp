// The relation objects.

#include "host/Relation.hpp"

#include <utility>

namespace dd::host {

RelationMemberList::RelationMemberList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDRelationMemberList",
                 IDDRelationMemberList::kInterfaceName) {}

// Appends each id in call order and keeps duplicates; an id that is not a host ItemId is rejected
// by requireHost.
void RelationMemberList::Add(std::shared_ptr<IDDItemId> id) {
  call(
      "Add", [&] { entries_.push_back(requireHost<ItemId>(id, source("Add"), "the item id")); },
      id);
}

Relation::Relation(std::shared_ptr<CallRecorder> recorder)
    : Item(std::move(recorder), "DDRelation") {}

// Each call replaces the previously stored unit.
void Relation::SetUnit(std::shared_ptr<IDDItemId> unit) {
  call(
      "SetUnit", [&] { unit_ = asHost<ItemId>(unit, source("SetUnit"), "the unit"); }, unit);
}

// Each call replaces the stored member list rather than merging into it.
void Relation::SetMembers(std::shared_ptr<IDDRelationMemberList> list) {
  call(
      "SetMembers",
      [&] { members_ = asHost<RelationMemberList>(list, source("SetMembers"), "the member list"); },
      list);
}

// Returns the list object that SetMembers stored, so changes to it are seen by this relation.
std::shared_ptr<IDDRelationMemberList> Relation::Members() {
  return call("Members", [&] { return std::shared_ptr<IDDRelationMemberList>(members_); });
}

// These two relation kinds only pass their class name to Item here.
RefreshRelation::RefreshRelation(std::shared_ptr<CallRecorder> recorder)
    : Item(std::move(recorder), "DDRefreshRelation") {}

WriteAsOneRelation::WriteAsOneRelation(std::shared_ptr<CallRecorder> recorder)
    : Item(std::move(recorder), "DDWriteAsOneRelation") {}

}  // namespace dd::host
