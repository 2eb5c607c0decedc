#pragma once
// Item ids and item id lists of the reference host.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostObject.hpp"
#include "hostmodel/Identity.hpp"

namespace dd::host {

/// An item's name and ItemKind.
class ItemId final : public HostObject, public IDDItemId {
 public:
  /// An id that waits for Init.
  explicit ItemId(std::shared_ptr<CallRecorder> recorder);
  /// An id the host fills itself (abort lists, for example).
  ItemId(std::shared_ptr<CallRecorder> recorder, std::string name, std::int32_t kind);

  /// Fills the id; a second Init replaces the first.
  void Init(std::string_view name, std::int32_t kind) override;
  /// Raises errc::kFailed for an id that was never initialised.
  std::int32_t GetKind() override;
  /// Raises errc::kFailed for an id that was never initialised.
  std::string Name() override;

  bool initialized() const noexcept { return initialized_; }
  /// Empty until Init.
  const std::string& name() const noexcept { return name_; }
  /// -1 until Init.
  std::int32_t kind() const noexcept { return kind_; }
  /// Whether the id names `name` of `kind` (exact, case-sensitive).
  bool names(std::string_view name, std::int32_t kind) const noexcept {
    return initialized_ && kind_ == kind && name_ == name;
  }

 private:
  void requireInitialized(std::string_view operation) const;

  bool initialized_ = false;
  std::string name_;
  std::int32_t kind_ = -1;
};

/// The name and kind of `id`, which must be an initialised id of the reference host;
/// Nothing raises errc::kNothing, an uninitialised id errc::kInvalidArgument.
std::shared_ptr<ItemId> requireNamedId(const std::shared_ptr<IDDItemId>& id, const Source& source);

/// An ordered list of item ids (CommandList, RelationList, action and abort lists).
class ItemIdList final : public HostObject, public IDDItemIdList {
 public:
  explicit ItemIdList(std::shared_ptr<CallRecorder> recorder);

  /// Position 0 appends; n >= 1 inserts before the n-th entry (appends on a shorter list).
  /// `reserved` is recorded and otherwise ignored. Nothing raises errc::kNothing.
  void Add(std::shared_ptr<IDDItemId> id, std::int32_t position, std::int32_t reserved) override;
  std::int32_t Count() override;
  /// Raises errc::kOutOfRange outside the list.
  std::shared_ptr<IDDItemId> Item(std::int32_t index) override;

  const std::vector<std::shared_ptr<ItemId>>& entries() const noexcept { return entries_; }
  /// Host-side filling, not recorded.
  void append(std::shared_ptr<ItemId> id) { entries_.push_back(std::move(id)); }
  void clear() noexcept { entries_.clear(); }

 private:
  std::vector<std::shared_ptr<ItemId>> entries_;
};

}  // namespace dd::host
