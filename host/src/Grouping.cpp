// Item arrays and collections, with their elements and members.

#include "host/Grouping.hpp"

#include <limits>
#include <vector>
#include <utility>

namespace dd::host {

ArrayElement::ArrayElement(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDArrayElement", IDDArrayElement::kInterfaceName) {}

// The index stays unset until this is called, and GetIndex refuses an element that has none.
void ArrayElement::Index(std::int32_t index) {
  call(
      "Index", [&] { index_ = index; }, index);
}

// The stored 32-bit index is returned only if it fits in -32768..32767, so 40000 raises an
// out-of-range error rather than wrapping.
std::int16_t ArrayElement::GetIndex() {
  return call("GetIndex", [&] {
    if (!index_) throw Error(errc::kFailed, source("GetIndex").text(), "the element has no index");
    if (*index_ < std::numeric_limits<std::int16_t>::min() ||
        *index_ > std::numeric_limits<std::int16_t>::max()) {
      throw Error(errc::kOutOfRange, source("GetIndex").text(),
                  "index " + std::to_string(*index_) + " does not fit 16 bits");
    }
    return static_cast<std::int16_t>(*index_);
  });
}

// asHost is used here rather than requireHost. The kernel treats an element whose id is missing or
// null as pointing nowhere.
void ArrayElement::SetItemId(std::shared_ptr<IDDItemId> id) {
  call(
      "SetItemId", [&] { itemId_ = asHost<ItemId>(id, source("SetItemId"), "the item id"); }, id);
}

void ArrayElement::Description(std::string_view text) {
  call(
      "Description", [&] { description_ = std::string(text); }, text);
}

void ArrayElement::Help(std::string_view text) {
  call(
      "Help", [&] { help_ = std::string(text); }, text);
}

ArrayElementList::ArrayElementList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDArrayElementList", IDDArrayElementList::kInterfaceName) {}

// position and the source go to insertAtPosition, which decides where the element lands. reserved
// is only passed to the call wrapper with the other arguments.
void ArrayElementList::Add(std::shared_ptr<IDDArrayElement> element, std::int32_t position,
                           std::int32_t reserved) {
  call(
      "Add",
      [&] {
        const Source where = source("Add");
        insertAtPosition(entries_, requireHost<ArrayElement>(element, where, "the element"),
                         position, where);
      },
      element, position, reserved);
}

std::int32_t ArrayElementList::Count() {
  return call("Count", [&] { return static_cast<std::int32_t>(entries_.size()); });
}

// The index is zero-based and checked against the count, so with 3 entries only 0 to 2 pass.
std::shared_ptr<IDDArrayElement> ArrayElementList::Item(std::int32_t index) {
  return call(
      "Item",
      [&] {
        checkIndex(index, entries_.size(), source("Item"), "index");
        return std::shared_ptr<IDDArrayElement>(entries_[static_cast<std::size_t>(index)]);
      },
      index);
}

// This removes every element whose own index equals index, not the entry at that position, and
// returns how many were removed. Elements with no index never match, and a miss returns 0.
std::size_t ArrayElementList::removeIndex(std::int32_t index) {
  return std::erase_if(entries_, [&](const auto& element) { return element->index() == index; });
}

ItemArray::ItemArray(std::shared_ptr<CallRecorder> recorder)
    : Item(std::move(recorder), "DDItemArray") {}

// The kernel and the host changes read this list back, and a null list makes the array count as
// not built yet.
void ItemArray::SetElements(std::shared_ptr<IDDArrayElementList> list) {
  call(
      "SetElements",
      [&] {
        elements_ = asHost<ArrayElementList>(list, source("SetElements"), "the element list");
      },
      list);
}

std::shared_ptr<IDDArrayElementList> ItemArray::Elements() {
  return call("Elements", [&] { return std::shared_ptr<IDDArrayElementList>(elements_); });
}

Member::Member(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDMember", IDDMember::kInterfaceName) {}

// This name is the key used by removeNamed, by member lookups and by redirects.
void Member::Name(std::string_view name) {
  call(
      "Name", [&] { name_ = std::string(name); }, name);
}

void Member::SetItemId(std::shared_ptr<IDDItemId> id) {
  call(
      "SetItemId", [&] { itemId_ = asHost<ItemId>(id, source("SetItemId"), "the item id"); }, id);
}

void Member::Description(std::string_view text) {
  call(
      "Description", [&] { description_ = std::string(text); }, text);
}

void Member::Help(std::string_view text) {
  call(
      "Help", [&] { help_ = std::string(text); }, text);
}

MemberList::MemberList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDMemberList", IDDMemberList::kInterfaceName) {}

// The member is always appended at the end, because this list takes no position argument. Names
// are not checked, so duplicates are kept.
void MemberList::Add(std::shared_ptr<IDDMember> member) {
  call(
      "Add",
      [&] { entries_.push_back(requireHost<host::Member>(member, source("Add"), "the member")); },
      member);
}

// This removes every member with that name and returns how many were removed, which is 0 when none
// match.
std::size_t MemberList::removeNamed(std::string_view name) {
  return std::erase_if(entries_, [&](const auto& member) { return member->name() == name; });
}

ItemCollection::ItemCollection(std::shared_ptr<CallRecorder> recorder)
    : Item(std::move(recorder), "DDItemCollection") {}

void ItemCollection::Label(std::string_view text) {
  call(
      "Label", [&] { label_ = std::string(text); }, text);
}

void ItemCollection::Help(std::string_view text) {
  call(
      "Help", [&] { help_ = std::string(text); }, text);
}

// The kernel and the host changes read this list back, and a null list makes the collection count
// as not built yet.
void ItemCollection::SetMembers(std::shared_ptr<IDDMemberList> list) {
  call(
      "SetMembers",
      [&] { members_ = asHost<MemberList>(list, source("SetMembers"), "the member list"); }, list);
}

std::shared_ptr<IDDMemberList> ItemCollection::Members() {
  return call("Members", [&] { return std::shared_ptr<IDDMemberList>(members_); });
}

}  // namespace dd::host
