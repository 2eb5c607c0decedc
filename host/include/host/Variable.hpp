#pragma once
// The variable object of the reference host and its class flag set.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/Flags.hpp"
#include "host/ItemId.hpp"
#include "host/Reference.hpp"
#include "host/ValueStore.hpp"
#include "host/VarType.hpp"
#include "hostmodel/Variable.hpp"

namespace dd::host {

/// A variable's 13 class flags.
class VarClass final : public HostObject, public IDDVarClass {
 public:
  using Flags = FixedFlags<13>;

  explicit VarClass(std::shared_ptr<CallRecorder> recorder);

  /// Raises errc::kOutOfRange outside 0..12.
  void Set(std::int32_t index, Boolean on) override;

  const Flags& flags() const noexcept { return flags_; }
  std::optional<bool> flag(std::size_t index) const { return flags_.flag(index); }

 private:
  Flags flags_;
};

/// A variable. It comes with its class flag set and a type descriptor; it reads its value
/// from the host's value store under its id's name.
class Variable final : public Item<IDDVariable> {
 public:
  /// Handling flag indices.
  static constexpr std::size_t kWrite = 0;
  static constexpr std::size_t kRead = 1;
  /// The validity of a variable that nobody set: valid.
  static constexpr bool kDefaultValid = true;

  Variable(std::shared_ptr<CallRecorder> recorder, std::shared_ptr<const ValueStore> values);

  void Label(std::string_view text) override;
  void Help(std::string_view text) override;
  std::shared_ptr<IDDVarClass> Class() override;
  /// Raises errc::kOutOfRange for an index other than 0 (write) and 1 (read).
  void SetHandling(std::int32_t index, Boolean on) override;
  std::shared_ptr<IDDVarType> Type() override;
  /// Nothing leaves the variable without a type descriptor.
  void SetType(std::shared_ptr<IDDVarType> type) override;
  void ConstantUnit(std::string_view text) override;
  void SetActions(std::shared_ptr<IDDItemIdList> actions) override;
  void SetValid(Boolean valid) override;
  Boolean Valid() override;
  /// The value store's value under the id's name; Empty for a variable without id.
  dd::Value Value() override;

  const std::optional<std::string>& label() const noexcept { return label_; }
  const std::optional<std::string>& help() const noexcept { return help_; }
  const std::shared_ptr<VarClass>& varClass() const noexcept { return class_; }
  std::optional<bool> handling(std::size_t index) const { return handling_.flag(index); }
  const std::shared_ptr<VarType>& type() const noexcept { return type_; }
  const std::optional<std::string>& constantUnit() const noexcept { return constantUnit_; }
  /// The list given last to SetActions (Nothing when never given, or given as Nothing).
  const std::shared_ptr<ItemIdList>& actions() const noexcept { return actions_; }
  bool valid() const noexcept { return valid_; }
  dd::Value value() const;

 private:
  std::shared_ptr<const ValueStore> values_;
  std::optional<std::string> label_;
  std::optional<std::string> help_;
  std::shared_ptr<VarClass> class_;
  FixedFlags<2> handling_;
  std::shared_ptr<VarType> type_;
  std::optional<std::string> constantUnit_;
  std::shared_ptr<ItemIdList> actions_;
  bool valid_ = kDefaultValid;
};

}  // namespace dd::host
