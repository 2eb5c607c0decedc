/*
 * Builds host item arrays and collections from constant descriptions. Each call puts a fresh
 * element or member list on the target, then appends one new host object per description entry in
 * table order, and returns the same pointer it was given. An array element's id is either made
 * from its name and kind, or copied from the member its chained reference reaches.
 */
#include "relations/GroupingEngine.hpp"

#include "frame/HostLookups.hpp"
#include "frame/CheckedCasts.hpp"

namespace dd::plugin::relations {

std::shared_ptr<IDDItemArray> buildItemArray(const KernelPtr& kernel,
                                             const ComponentModelPtr& componentModel,
                                             std::shared_ptr<IDDItemArray>& array,
                                             const ItemArrayDescription& description) {
  IDDItemArray& target = deref(array);
  // The list is replaced before the loop, so an empty description still clears the old elements.
  // Each element is added through target.Elements() rather than through a held pointer.
  target.SetElements(newHostObject<IDDArrayElementList>());
  for (const ArrayElement& e : description.elements) {
    auto element = newHostObject<IDDArrayElement>();
    element->Index(e.index);
    if (e.chain) {
      if (auto member = followChain(kernel, componentModel, *e.chain)) {
        element->SetItemId(member->ItemId());
      }
    } else {
      element->SetItemId(newItemId(e.item, e.kind));
    }
    element->Description(e.description);
    element->Help(e.help);
    deref(target.Elements()).Add(element, 0, 0);
  }
  return array;
}

std::shared_ptr<IDDItemCollection> buildCollection(std::shared_ptr<IDDItemCollection>& collection,
                                                   const CollectionDescription& description) {
  IDDItemCollection& target = deref(collection);
  // An empty optional skips the setter, so whatever label or help the host already holds is left
  // as it was, not cleared.
  if (description.label) target.Label(*description.label);
  if (description.help) target.Help(*description.help);
  target.SetMembers(newHostObject<IDDMemberList>());
  for (const CollectionMember& m : description.members) {
    auto member = newHostObject<IDDMember>();
    member->Name(m.name);
    // The id is made from the name alone, with no lookup, so a misspelt variable name in a member
    // table is not caught here.
    member->SetItemId(newItemId(m.variable, ItemKind::kVariable));
    member->Description(m.description);
    member->Help(m.help);
    deref(target.Members()).Add(member);
  }
  return collection;
}

}  // namespace dd::plugin::relations
