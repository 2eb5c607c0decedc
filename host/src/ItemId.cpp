// Item ids and item id lists.

#include "host/ItemId.hpp"

#include <utility>

namespace dd::host {

ItemId::ItemId(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDItemId", IDDItemId::kInterfaceName) {}

// This builds an id that is already initialised. With the one-argument constructor, GetKind and
// Name refuse until Init runs.
ItemId::ItemId(std::shared_ptr<CallRecorder> recorder, std::string name, std::int32_t kind)
    : HostObject(std::move(recorder), "DDItemId", IDDItemId::kInterfaceName),
      initialized_(true),
      name_(std::move(name)),
      kind_(kind) {}

// Init may be called again, and each call replaces both name and kind.
void ItemId::Init(std::string_view name, std::int32_t kind) {
  call(
      "Init",
      [&] {
        name_ = std::string(name);
        kind_ = kind;
        initialized_ = true;
      },
      name, kind);
}

std::int32_t ItemId::GetKind() {
  return call("GetKind", [&] {
    requireInitialized("GetKind");
    return kind_;
  });
}

std::string ItemId::Name() {
  return call("Name", [&] {
    requireInitialized("Name");
    return name_;
  });
}

// An uninitialised id here is a failed-state error. requireNamedId reports the same condition as
// an invalid argument, because there the id was passed in.
void ItemId::requireInitialized(std::string_view operation) const {
  if (!initialized_) {
    throw Error(errc::kFailed, source(operation).text(), "the item id was never initialised");
  }
}

// This needs a host ItemId that has been initialised, and the Kernel lookups rely on it.
std::shared_ptr<ItemId> requireNamedId(const std::shared_ptr<IDDItemId>& id, const Source& source) {
  const auto hostId = requireHost<ItemId>(id, source, "the item id");
  if (!hostId->initialized()) {
    throw Error(errc::kInvalidArgument, source.text(), "the item id was never initialised");
  }
  return hostId;
}

ItemIdList::ItemIdList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDItemIdList", IDDItemIdList::kInterfaceName) {}

// position and the source go to insertAtPosition. reserved is only passed to the call wrapper with
// the other arguments.
void ItemIdList::Add(std::shared_ptr<IDDItemId> id, std::int32_t position, std::int32_t reserved) {
  call(
      "Add",
      [&] {
        const Source where = source("Add");
        insertAtPosition(entries_, requireHost<ItemId>(id, where, "the item id"), position, where);
      },
      id, position, reserved);
}

std::int32_t ItemIdList::Count() {
  return call("Count", [&] { return static_cast<std::int32_t>(entries_.size()); });
}

// The index is zero-based and checked against the count before the entry is read.
std::shared_ptr<IDDItemId> ItemIdList::Item(std::int32_t index) {
  return call(
      "Item",
      [&] {
        checkIndex(index, entries_.size(), source("Item"), "index");
        return std::shared_ptr<IDDItemId>(entries_[static_cast<std::size_t>(index)]);
      },
      index);
}

}  // namespace dd::host
