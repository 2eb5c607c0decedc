#pragma once
// The menu object of the reference host with its entries, and the edit display object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Flags.hpp"
#include "host/HostObject.hpp"
#include "host/ItemId.hpp"
#include "host/Reference.hpp"
#include "hostmodel/Menu.hpp"

namespace dd::host {

/// One menu entry: the item it points at and its qualifiers (0 display-value, 1 read-only;
/// further indices are kept as given).
class MenuItem final : public HostObject, public IDDMenuItem {
 public:
  static constexpr std::int32_t kDisplayValue = 0;
  static constexpr std::int32_t kReadOnly = 1;

  explicit MenuItem(std::shared_ptr<CallRecorder> recorder);

  void SetItemId(std::shared_ptr<IDDItemId> id) override;
  /// Raises errc::kOutOfRange for a negative index.
  void SetQualifier(std::int32_t index, Boolean on) override;

  /// Nothing when SetItemId was never called; a null id when it was called with Nothing.
  const std::optional<std::shared_ptr<ItemId>>& itemId() const noexcept { return itemId_; }
  const OpenFlags& qualifiers() const noexcept { return qualifiers_; }
  std::optional<bool> qualifier(std::int32_t index) const { return qualifiers_.flag(index); }

 private:
  std::optional<std::shared_ptr<ItemId>> itemId_;
  OpenFlags qualifiers_;
};

/// A menu's entries in display order.
class MenuItemList final : public HostObject, public IDDMenuItemList {
 public:
  explicit MenuItemList(std::shared_ptr<CallRecorder> recorder);

  /// Position 0 appends; n >= 1 inserts before the n-th entry (appends on a shorter list).
  void Add(std::shared_ptr<IDDMenuItem> item, std::int32_t position,
           std::int32_t reserved) override;

  const std::vector<std::shared_ptr<MenuItem>>& entries() const noexcept { return entries_; }

 private:
  std::vector<std::shared_ptr<MenuItem>> entries_;
};

class Menu final : public Item<IDDMenu> {
 public:
  explicit Menu(std::shared_ptr<CallRecorder> recorder);

  void Label(std::string_view text) override;
  /// Replaces the entry list.
  void SetItems(std::shared_ptr<IDDMenuItemList> list) override;
  /// The list given last to SetItems; Nothing before.
  std::shared_ptr<IDDMenuItemList> Items() override;

  /// Nothing when the label was never set.
  const std::optional<std::string>& label() const noexcept { return label_; }
  const std::shared_ptr<MenuItemList>& items() const noexcept { return items_; }

 private:
  std::optional<std::string> label_;
  std::shared_ptr<MenuItemList> items_;
};

/// An edit display: only an id and a reference.
class EditDisplay final : public Item<IDDEditDisplay> {
 public:
  explicit EditDisplay(std::shared_ptr<CallRecorder> recorder);
};

}  // namespace dd::host
