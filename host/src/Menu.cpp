// The menu object, its entries, and the edit display object.

#include "host/Menu.hpp"

#include <utility>

namespace dd::host {

MenuItem::MenuItem(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDMenuItem", IDDMenuItem::kInterfaceName) {}

void MenuItem::SetItemId(std::shared_ptr<IDDItemId> id) {
  call(
      "SetItemId", [&] { itemId_ = asHost<ItemId>(id, source("SetItemId"), "the item id"); }, id);
}

// Qualifiers are open flags, so any non-negative index can be set. The Boolean is passed to the
// wrapper wrapped in AsBoolean, and its display text is True or False.
void MenuItem::SetQualifier(std::int32_t index, Boolean on) {
  call(
      "SetQualifier", [&] { qualifiers_.set(index, on, source("SetQualifier")); }, index,
      AsBoolean{on});
}

MenuItemList::MenuItemList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDMenuItemList", IDDMenuItemList::kInterfaceName) {}

// position and the source go to insertAtPosition. reserved is only passed to the call wrapper with
// the other arguments.
void MenuItemList::Add(std::shared_ptr<IDDMenuItem> item, std::int32_t position,
                       std::int32_t reserved) {
  call(
      "Add",
      [&] {
        const Source where = source("Add");
        insertAtPosition(entries_, requireHost<MenuItem>(item, where, "the menu item"), position,
                         where);
      },
      item, position, reserved);
}

Menu::Menu(std::shared_ptr<CallRecorder> recorder) : Item(std::move(recorder), "DDMenu") {}

void Menu::Label(std::string_view text) {
  call(
      "Label", [&] { label_ = std::string(text); }, text);
}

// asHost converts the list interface to the host MenuItemList before it is stored, and Items later
// hands back what was stored.
void Menu::SetItems(std::shared_ptr<IDDMenuItemList> list) {
  call(
      "SetItems",
      [&] { items_ = asHost<MenuItemList>(list, source("SetItems"), "the menu item list"); }, list);
}

std::shared_ptr<IDDMenuItemList> Menu::Items() {
  return call("Items", [&] { return std::shared_ptr<IDDMenuItemList>(items_); });
}

// EditDisplay adds nothing here beyond what Item provides.
EditDisplay::EditDisplay(std::shared_ptr<CallRecorder> recorder)
    : Item(std::move(recorder), "DDEditDisplay") {}

}  // namespace dd::host
