/*
 * Fills a host menu from its MenuDescription. The label is set only when one is given, and the
 * item list is replaced on every call, so conditions are asked again on each build. Each remaining
 * entry becomes one item, whose id is its target or, for a collection member, the id of the item
 * that member refers to.
 */
#include "menus/MenuEngine.hpp"

#include <string>

#include "frame/CheckedCasts.hpp"
#include "frame/HostLookups.hpp"
#include "hostmodel/Grouping.hpp"

namespace dd::plugin::menus {
namespace {

// These are the indices passed to SetQualifier, in the order the Qualifiers struct documents.
constexpr std::int32_t kDisplayValueQualifier = 0;
constexpr std::int32_t kReadOnlyQualifier = 1;

}  // namespace

std::shared_ptr<IDDMenu> buildMenu(const KernelPtr& kernel, std::shared_ptr<IDDMenu>& menu,
                                   const MenuDescription& description) {
  IDDMenu& target = deref(menu);
  if (description.label) target.Label(*description.label);
  target.SetItems(newHostObject<IDDMenuItemList>());

  for (const MenuEntry& entry : description.entries) {
    // A failing condition drops the entry, and the later entries move up.
    if (entry.condition && !entry.condition(kernel)) continue;
    auto item = newHostObject<IDDMenuItem>();
    auto id = newItemId(entry.target, entry.kind);
    if (!entry.member) {
      item->SetItemId(id);
    } else {
      // The entry points at what the member refers to, not at the collection.
      auto collection = checkedUse<IDDItemCollection>(deref(kernel).GetCollection(id));
      auto base = deref(collection->Reference()).Collection();
      auto member = deref(kernel).GetCollectionMember(base, entry.member->value());
      item->SetItemId(deref(member).ItemId());
    }
    if (entry.qualifiers.displayValue) item->SetQualifier(kDisplayValueQualifier, kTrue);
    if (entry.qualifiers.readOnly) item->SetQualifier(kReadOnlyQualifier, kTrue);
    deref(target.Items()).Add(item, 0, 0);
  }
  return menu;
}

}  // namespace dd::plugin::menus
