// Changes to the host's arrays and collections.

#include "host/HostChanges.hpp"

#include <algorithm>
#include <memory>

#include "hostmodel/ItemKind.hpp"

namespace dd::host {
namespace {

// Every refusal is an invalid-argument error from the host changes source, and only the text tells
// the checks apart.
[[noreturn]] void refuse(const std::string& why) {
  throw Error(errc::kInvalidArgument, std::string(kHostChangesSource), why);
}

// An unknown array is refused, and so is one whose element list is still null.
const std::shared_ptr<ArrayElementList>& elementsOf(const ReferenceHost& host,
                                                    const std::string& name) {
  const auto array = host.itemArray(name);
  if (!array) refuse("there is no item array " + quotedText(name));
  if (!array->elements()) refuse("the item array " + quotedText(name) + " is not built yet");
  return array->elements();
}

const std::shared_ptr<MemberList>& membersOf(const ReferenceHost& host, const std::string& name) {
  const auto collection = host.collection(name);
  if (!collection) refuse("there is no collection " + quotedText(name));
  if (!collection->members()) refuse("the collection " + quotedText(name) + " is not built yet");
  return collection->members();
}

// This returns the first member with the name. refuse never returns, so leaving the loop always
// raises.
std::shared_ptr<Member> memberNamed(const ReferenceHost& host, const std::string& collection,
                                    const std::string& member) {
  for (const auto& entry : membersOf(host, collection)->entries()) {
    if (entry->name() == member) return entry;
  }
  refuse("the collection " + quotedText(collection) + " has no member " + quotedText(member));
}

// Raises the error the change would meet; changes nothing.
struct Check {
  ReferenceHost& host;

  void operator()(const RemoveElement& c) const {
    const auto& entries = elementsOf(host, c.array)->entries();
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const auto& e) { return e->index() == c.index; })) {
      refuse("the item array " + quotedText(c.array) + " has no element " +
             std::to_string(c.index));
    }
  }
  void operator()(const RemoveMember& c) const { memberNamed(host, c.collection, c.member); }
  // Besides the member existing, the target must be registered under that kind. The message names
  // the kind, or gives its raw number when itemKindName returns an empty name.
  void operator()(const RedirectMember& c) const {
    memberNamed(host, c.collection, c.member);
    if (!host.registry().find(c.target, c.kind)) {
      const std::string_view kind = itemKindName(c.kind);
      refuse("there is no " +
             (kind.empty() ? "item of kind " + std::to_string(c.kind) : std::string(kind)) + " " +
             quotedText(c.target) + " to refer to");
    }
  }
};

// A single new item id is shared by every member with that name, so duplicate names all point at
// the same target.
void redirect(ReferenceHost& host, const RedirectMember& c) {
  auto id = rt::New<IDDItemId>();
  id->Init(c.target, c.kind);
  for (const auto& entry : membersOf(host, c.collection)->entries()) {
    if (entry->name() == c.member) entry->SetItemId(id);
  }
}

}  // namespace

// For example, RemoveElement with index 3 of array A gives "element 3 of A removed".
std::string describe(const HostChange& change) {
  struct Describe {
    std::string operator()(const RemoveElement& c) const {
      return "element " + std::to_string(c.index) + " of " + c.array + " removed";
    }
    std::string operator()(const RemoveMember& c) const {
      return "member " + c.member + " of " + c.collection + " removed";
    }
    std::string operator()(const RedirectMember& c) const {
      const std::string_view kind = itemKindName(c.kind);
      return "member " + c.member + " of " + c.collection + " refers to " +
             (kind.empty() ? "kind " + std::to_string(c.kind) : std::string(kind)) + " " + c.target;
    }
  };
  return std::visit(Describe{}, change);
}

// Every change is checked before any change is made, so a refused change leaves the host
// untouched. Member removals and redirects run next, in the given order. If any of them ran, every
// item array is rebuilt. Element removals run last, against the element lists as they stand after
// that rebuild.
void applyChanges(ReferenceHost& host, std::span<const HostChange> changes) {
  for (const HostChange& change : changes) std::visit(Check{host}, change);

  bool membersChanged = false;
  for (const HostChange& change : changes) {
    if (const auto* c = std::get_if<RemoveMember>(&change)) {
      membersOf(host, c->collection)->removeNamed(c->member);
      membersChanged = true;
    } else if (const auto* r = std::get_if<RedirectMember>(&change)) {
      redirect(host, *r);
      membersChanged = true;
    }
  }
  if (membersChanged) {
    for (const auto& name : host.registry().names(ItemKind::kItemArray)) host.buildArray(name);
  }
  for (const HostChange& change : changes) {
    if (const auto* c = std::get_if<RemoveElement>(&change)) {
      elementsOf(host, c->array)->removeIndex(c->index);
    }
  }
}

}  // namespace dd::host
