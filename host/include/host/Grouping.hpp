#pragma once
// The item array and collection objects of the reference host, with their elements and
// members.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostObject.hpp"
#include "host/ItemId.hpp"
#include "host/Reference.hpp"
#include "hostmodel/Grouping.hpp"

namespace dd::host {

class ArrayElement final : public HostObject, public IDDArrayElement {
 public:
  explicit ArrayElement(std::shared_ptr<CallRecorder> recorder);

  void Index(std::int32_t index) override;
  /// Raises errc::kFailed when no index was set and errc::kOutOfRange when the index does
  /// not fit 16 bits.
  std::int16_t GetIndex() override;
  /// Nothing is accepted: the element then points nowhere.
  void SetItemId(std::shared_ptr<IDDItemId> id) override;
  void Description(std::string_view text) override;
  void Help(std::string_view text) override;

  const std::optional<std::int32_t>& index() const noexcept { return index_; }
  /// Nothing when SetItemId was never called; a null id when it was called with Nothing.
  const std::optional<std::shared_ptr<ItemId>>& itemId() const noexcept { return itemId_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }

 private:
  std::optional<std::int32_t> index_;
  std::optional<std::shared_ptr<ItemId>> itemId_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

class ArrayElementList final : public HostObject, public IDDArrayElementList {
 public:
  explicit ArrayElementList(std::shared_ptr<CallRecorder> recorder);

  /// Position 0 appends; n >= 1 inserts before the n-th element (appends on a shorter list).
  void Add(std::shared_ptr<IDDArrayElement> element, std::int32_t position,
           std::int32_t reserved) override;
  std::int32_t Count() override;
  /// Raises errc::kOutOfRange outside the list.
  std::shared_ptr<IDDArrayElement> Item(std::int32_t index) override;

  const std::vector<std::shared_ptr<ArrayElement>>& entries() const noexcept { return entries_; }
  /// Removes every element whose index is `index` (host side, not recorded); answers how
  /// many were removed.
  std::size_t removeIndex(std::int32_t index);

 private:
  std::vector<std::shared_ptr<ArrayElement>> entries_;
};

class ItemArray final : public Item<IDDItemArray> {
 public:
  explicit ItemArray(std::shared_ptr<CallRecorder> recorder);

  /// Replaces the element list.
  void SetElements(std::shared_ptr<IDDArrayElementList> list) override;
  /// The list given last to SetElements; Nothing before.
  std::shared_ptr<IDDArrayElementList> Elements() override;

  const std::shared_ptr<ArrayElementList>& elements() const noexcept { return elements_; }

 private:
  std::shared_ptr<ArrayElementList> elements_;
};

class Member final : public HostObject, public IDDMember {
 public:
  explicit Member(std::shared_ptr<CallRecorder> recorder);

  void Name(std::string_view name) override;
  /// Nothing is accepted: the member then points nowhere.
  void SetItemId(std::shared_ptr<IDDItemId> id) override;
  void Description(std::string_view text) override;
  void Help(std::string_view text) override;

  const std::optional<std::string>& name() const noexcept { return name_; }
  /// Nothing when SetItemId was never called; a null id when it was called with Nothing.
  const std::optional<std::shared_ptr<ItemId>>& itemId() const noexcept { return itemId_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }

 private:
  std::optional<std::string> name_;
  std::optional<std::shared_ptr<ItemId>> itemId_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

/// A collection's members; Add appends.
class MemberList final : public HostObject, public IDDMemberList {
 public:
  explicit MemberList(std::shared_ptr<CallRecorder> recorder);

  /// Nothing raises errc::kNothing.
  void Add(std::shared_ptr<IDDMember> member) override;

  const std::vector<std::shared_ptr<Member>>& entries() const noexcept { return entries_; }
  /// Removes every member named `name` (host side, not recorded); answers how many were
  /// removed.
  std::size_t removeNamed(std::string_view name);

 private:
  std::vector<std::shared_ptr<Member>> entries_;
};

class ItemCollection final : public Item<IDDItemCollection> {
 public:
  explicit ItemCollection(std::shared_ptr<CallRecorder> recorder);

  void Label(std::string_view text) override;
  void Help(std::string_view text) override;
  /// Replaces the member list.
  void SetMembers(std::shared_ptr<IDDMemberList> list) override;
  /// The list given last to SetMembers; Nothing before.
  std::shared_ptr<IDDMemberList> Members() override;

  const std::optional<std::string>& label() const noexcept { return label_; }
  const std::optional<std::string>& help() const noexcept { return help_; }
  const std::shared_ptr<MemberList>& members() const noexcept { return members_; }

 private:
  std::optional<std::string> label_;
  std::optional<std::string> help_;
  std::shared_ptr<MemberList> members_;
};

}  // namespace dd::host
