#pragma once
// The type descriptor of the reference host with its enumeration and bit-enumeration
// entries, status classes, output status records and index value lists.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Flags.hpp"
#include "host/HostObject.hpp"
#include "host/ItemId.hpp"
#include "hostmodel/Variable.hpp"

namespace dd::host {

class VarClass;

/// One enumeration entry.
class EnumValue final : public HostObject, public IDDEnumValue {
 public:
  explicit EnumValue(std::shared_ptr<CallRecorder> recorder);

  void SetValue(std::int32_t value) override;
  void SetDescription(std::string_view text) override;
  /// The description; the empty text when none was set.
  std::string Description() override;
  void SetHelp(std::string_view text) override;

  const std::optional<std::int32_t>& value() const noexcept { return value_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }

 private:
  std::optional<std::int32_t> value_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

/// One output status record: kind and two flags (0 manual or fixed mode, 1 bad value).
class OutputStatus final : public HostObject, public IDDOutputStatus {
 public:
  explicit OutputStatus(std::shared_ptr<CallRecorder> recorder);

  void SetKind(std::int32_t kind) override;
  /// Raises errc::kOutOfRange for an index other than 0 and 1.
  void SetFlag(std::int32_t index, Boolean on) override;

  const std::optional<std::int32_t>& kind() const noexcept { return kind_; }
  std::optional<bool> flag(std::size_t index) const { return flags_.flag(index); }

 private:
  std::optional<std::int32_t> kind_;
  FixedFlags<2> flags_;
};

/// Output status records in the order added.
class OutputStatusList final : public HostObject, public IDDOutputStatusList {
 public:
  explicit OutputStatusList(std::shared_ptr<CallRecorder> recorder);

  /// Nothing raises errc::kNothing.
  void Add(std::shared_ptr<IDDOutputStatus> record) override;

  const std::vector<std::shared_ptr<OutputStatus>>& entries() const noexcept { return entries_; }

 private:
  std::vector<std::shared_ptr<OutputStatus>> entries_;
};

/// A status class: flags by index (any index from 0) and an output status list.
class StatusClass final : public HostObject, public IDDStatusClass {
 public:
  explicit StatusClass(std::shared_ptr<CallRecorder> recorder);

  void SetOutputStatus(std::shared_ptr<IDDOutputStatusList> list) override;
  /// The list given last to SetOutputStatus; Nothing before.
  std::shared_ptr<IDDOutputStatusList> OutputStatus() override;
  /// Raises errc::kOutOfRange for a negative index.
  void Set(std::int32_t index, Boolean on) override;

  const std::shared_ptr<OutputStatusList>& outputStatus() const noexcept { return outputStatus_; }
  const OpenFlags& flags() const noexcept { return flags_; }
  std::optional<bool> flag(std::int32_t index) const { return flags_.flag(index); }

 private:
  std::shared_ptr<OutputStatusList> outputStatus_;
  OpenFlags flags_;
};

/// One bit-enumeration entry.
class BitEnumValue final : public HostObject, public IDDBitEnumValue {
 public:
  explicit BitEnumValue(std::shared_ptr<CallRecorder> recorder);

  void SetValue(std::int32_t mask) override;
  void SetDescription(std::string_view text) override;
  void SetHelp(std::string_view text) override;
  void SetActions(std::shared_ptr<IDDItemIdList> actions) override;
  /// A class flag set of this host, or Nothing.
  void SetClass(std::shared_ptr<IDDVarClass> varClass) override;
  void SetStatusClass(std::shared_ptr<IDDStatusClass> statusClass) override;
  /// The status class given last; Nothing before.
  std::shared_ptr<IDDStatusClass> StatusClass() override;

  const std::optional<std::int32_t>& mask() const noexcept { return mask_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }
  const std::shared_ptr<ItemIdList>& actions() const noexcept { return actions_; }
  const std::shared_ptr<VarClass>& varClass() const noexcept { return class_; }
  const std::shared_ptr<host::StatusClass>& statusClass() const noexcept { return statusClass_; }

 private:
  std::optional<std::int32_t> mask_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
  std::shared_ptr<ItemIdList> actions_;
  std::shared_ptr<VarClass> class_;
  std::shared_ptr<host::StatusClass> statusClass_;
};

/// The valid values of an INDEX variable, in the order added.
class IndexValueList final : public HostObject, public IDDIndexValueList {
 public:
  explicit IndexValueList(std::shared_ptr<CallRecorder> recorder);

  void Add(const Value& indexValue) override;

  const std::vector<Value>& entries() const noexcept { return entries_; }

 private:
  std::vector<Value> entries_;
};

/// A type descriptor. Every attribute reads as nothing until it is set. Enumeration
/// entries are stored under their value and bit entries under their mask; storing again
/// under the same value replaces the entry but keeps its place, so listings show the
/// order in which values were first stored.
class VarType final : public HostObject, public IDDVarType {
 public:
  struct EnumEntry {
    std::int32_t value;
    std::shared_ptr<EnumValue> entry;
  };
  struct BitEntry {
    std::int32_t mask;
    std::shared_ptr<BitEnumValue> entry;
  };

  explicit VarType(std::shared_ptr<CallRecorder> recorder);

  void SetCode(std::int32_t code) override;
  void SetSize(std::int32_t size) override;
  void SetScalingFactor(const Value& factor) override;
  void SetDisplayFormat(std::string_view format) override;
  void SetEditFormat(std::string_view format) override;
  void SetRangeCount(std::int16_t count) override;
  /// Raises errc::kOutOfRange for a negative pair index.
  void SetMinValue(std::int32_t pair, const Value& bound) override;
  /// Raises errc::kOutOfRange for a negative pair index.
  void SetMaxValue(std::int32_t pair, const Value& bound) override;

  void SetEnumBound(std::int32_t bound) override;
  /// Nothing raises errc::kNothing.
  void SetEnumeration(std::int32_t value, std::shared_ptr<IDDEnumValue> entry) override;
  std::shared_ptr<IDDEnumValue> Enumeration(std::int32_t value) override;

  void SetBitEnumBound(std::int32_t bound) override;
  /// Nothing raises errc::kNothing.
  void SetBitEnumeration(std::int32_t mask, std::shared_ptr<IDDBitEnumValue> entry) override;

  void SetIndexedArray(ObjectPtr itemArray) override;
  ObjectPtr IndexedArray() override;
  void SetIndexValues(std::shared_ptr<IDDIndexValueList> list) override;
  std::shared_ptr<IDDIndexValueList> IndexValues() override;

  const std::optional<std::int32_t>& code() const noexcept { return code_; }
  const std::optional<std::int32_t>& size() const noexcept { return size_; }
  const std::optional<Value>& scalingFactor() const noexcept { return scalingFactor_; }
  const std::optional<std::string>& displayFormat() const noexcept { return displayFormat_; }
  const std::optional<std::string>& editFormat() const noexcept { return editFormat_; }
  const std::optional<std::int16_t>& rangeCount() const noexcept { return rangeCount_; }
  std::optional<Value> minValue(std::int32_t pair) const;
  std::optional<Value> maxValue(std::int32_t pair) const;
  /// Bounds by pair index.
  const std::map<std::int32_t, Value>& minValues() const noexcept { return minValues_; }
  const std::map<std::int32_t, Value>& maxValues() const noexcept { return maxValues_; }

  const std::optional<std::int32_t>& enumBound() const noexcept { return enumBound_; }
  /// Entries in the order their values were first stored.
  const std::vector<EnumEntry>& enumerations() const noexcept { return enumerations_; }
  std::shared_ptr<EnumValue> enumeration(std::int32_t value) const;

  const std::optional<std::int32_t>& bitEnumBound() const noexcept { return bitEnumBound_; }
  /// Bit entries in the order their masks were first stored.
  const std::vector<BitEntry>& bitEnumerations() const noexcept { return bitEnumerations_; }
  std::shared_ptr<BitEnumValue> bitEnumeration(std::int32_t mask) const;

  const ObjectPtr& indexedArray() const noexcept { return indexedArray_; }
  const std::shared_ptr<IndexValueList>& indexValues() const noexcept { return indexValues_; }

  /// Forgets every enumeration and bit-enumeration entry (host side, not recorded), so a
  /// rebuild shows only the entries it stores.
  void clearEntries() noexcept;

 private:
  std::optional<std::int32_t> code_;
  std::optional<std::int32_t> size_;
  std::optional<Value> scalingFactor_;
  std::optional<std::string> displayFormat_;
  std::optional<std::string> editFormat_;
  std::optional<std::int16_t> rangeCount_;
  std::map<std::int32_t, Value> minValues_;
  std::map<std::int32_t, Value> maxValues_;
  std::optional<std::int32_t> enumBound_;
  std::vector<EnumEntry> enumerations_;
  std::optional<std::int32_t> bitEnumBound_;
  std::vector<BitEntry> bitEnumerations_;
  ObjectPtr indexedArray_;
  std::shared_ptr<IndexValueList> indexValues_;
};

}  // namespace dd::host
