#pragma once
// The menu engine: fills a host menu from its description, from scratch on every build.

#include <memory>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Menu.hpp"
#include "menus/MenuDescription.hpp"

namespace dd::plugin::menus {

/// Sets the label (if any), gives the menu a new item list and appends every entry whose
/// condition holds: target first, then its qualifiers. Returns `menu`.
std::shared_ptr<IDDMenu> buildMenu(const KernelPtr& kernel, std::shared_ptr<IDDMenu>& menu,
                                   const MenuDescription& description);

/// The attribute builder of the menu described by `Description`.
template <const MenuDescription& Description>
std::shared_ptr<IDDMenu> buildFromDescription(const KernelPtr& kernel, const ComponentModelPtr&,
                                              std::shared_ptr<IDDMenu>& menu) {
  return buildMenu(kernel, menu, Description);
}

/// One row of the menu builder table: a menu's name and its builder.
using MenuRow = NamedBuilder<AttributeBuilder<IDDMenu>>;

}  // namespace dd::plugin::menus
