#pragma once
// The host's MENU item object: a label and an ordered list of entries with qualifiers.

#include <cstdint>
#include <memory>
#include <string_view>

#include "hostmodel/Boolean.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/Object.hpp"

namespace dd {

/// One menu entry: the item it points at and its qualifier flags (index 0 display-value,
/// index 1 read-only).
class IDDMenuItem : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMenuItem";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDMenuItem";

  virtual void SetItemId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual void SetQualifier(std::int32_t Index, Boolean On) = 0;
};

/// A menu's entries, shown in the order added.
class IDDMenuItemList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMenuItemList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDMenuItemList";

  /// Appends the entry when `Position` is 0 (the only value menus pass); n >= 1 inserts
  /// before the n-th entry. `Reserved` is always 0.
  virtual void Add(std::shared_ptr<IDDMenuItem> Item, std::int32_t Position, std::int32_t Reserved) = 0;
};

/// The host's MENU item object (class "ZELHartTypes.DDMenu").
class IDDMenu : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMenu";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDMenu";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;

  virtual void Label(std::string_view Text) = 0;
  /// Replaces the menu's entry list.
  virtual void SetItems(std::shared_ptr<IDDMenuItemList> List) = 0;
  virtual std::shared_ptr<IDDMenuItemList> Items() = 0;
};

/// The host's EDIT_DISPLAY item object; this device description has none.
class IDDEditDisplay : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDEditDisplay";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDEditDisplay";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;
};

}  // namespace dd
