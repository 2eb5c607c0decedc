// The type descriptor, its entries, status classes, output status records and index value
// lists.

#include "host/VarType.hpp"

#include <algorithm>
#include <utility>

#include "host/Variable.hpp"

namespace dd::host {
namespace {

// Stores `entry` under `key`, replacing an entry stored before under that key in its place.
template <class Entry, class Object>
void storeEntry(std::vector<Entry>& entries, std::int32_t key, std::shared_ptr<Object> entry,
                std::int32_t Entry::*keyField) {
  // A linear search keeps entries in the order they were first set. A repeated key replaces its
  // entry in place, so keys set as 3, 1, 3 leave the order 3, 1 with the second object under 3.
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return e.*keyField == key; });
  if (it != entries.end()) {
    it->entry = std::move(entry);
  } else {
    entries.push_back(Entry{key, std::move(entry)});
  }
}

// Returns the first entry stored under the key, or null when there is none. The return type
// follows the entry field, so callers get the concrete object type.
template <class Entry>
auto findEntry(const std::vector<Entry>& entries, std::int32_t key, std::int32_t Entry::*keyField)
    -> decltype(entries.front().entry) {
  for (const auto& e : entries) {
    if (e.*keyField == key) return e.entry;
  }
  return nullptr;
}

}  // namespace

EnumValue::EnumValue(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDEnumValue", IDDEnumValue::kInterfaceName) {}

void EnumValue::SetValue(std::int32_t value) {
  call(
      "SetValue", [&] { value_ = value; }, value);
}

void EnumValue::SetDescription(std::string_view text) {
  call(
      "SetDescription", [&] { description_ = std::string(text); }, text);
}

// Returns an empty string when no description was set, so an unset description and an empty one
// look the same to the caller.
std::string EnumValue::Description() {
  return call("Description", [&] { return description_.value_or(std::string()); });
}

void EnumValue::SetHelp(std::string_view text) {
  call(
      "SetHelp", [&] { help_ = std::string(text); }, text);
}

OutputStatus::OutputStatus(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDOutputStatus", IDDOutputStatus::kInterfaceName) {}

void OutputStatus::SetKind(std::int32_t kind) {
  call(
      "SetKind", [&] { kind_ = kind; }, kind);
}

// The source is passed to flags_.set so any error it raises names this operation.
void OutputStatus::SetFlag(std::int32_t index, Boolean on) {
  call(
      "SetFlag", [&] { flags_.set(index, on, source("SetFlag")); }, index, AsBoolean{on});
}

OutputStatusList::OutputStatusList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDOutputStatusList", IDDOutputStatusList::kInterfaceName) {}

// Appends records in call order and keeps duplicates; a record that is not a host OutputStatus is
// rejected.
void OutputStatusList::Add(std::shared_ptr<IDDOutputStatus> record) {
  call(
      "Add",
      [&] {
        entries_.push_back(requireHost<host::OutputStatus>(record, source("Add"), "the record"));
      },
      record);
}

StatusClass::StatusClass(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDStatusClass", IDDStatusClass::kInterfaceName) {}

// Each call replaces the stored list.
void StatusClass::SetOutputStatus(std::shared_ptr<IDDOutputStatusList> list) {
  call(
      "SetOutputStatus",
      [&] {
        outputStatus_ = asHost<OutputStatusList>(list, source("SetOutputStatus"), "the list");
      },
      list);
}

// Returns the stored list object itself, or null when none was set.
std::shared_ptr<IDDOutputStatusList> StatusClass::OutputStatus() {
  return call("OutputStatus", [&] { return std::shared_ptr<IDDOutputStatusList>(outputStatus_); });
}

// Sets one flag by index, passing the source along as SetFlag does.
void StatusClass::Set(std::int32_t index, Boolean on) {
  call(
      "Set", [&] { flags_.set(index, on, source("Set")); }, index, AsBoolean{on});
}

BitEnumValue::BitEnumValue(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDBitEnumValue", IDDBitEnumValue::kInterfaceName) {}

void BitEnumValue::SetValue(std::int32_t mask) {
  call(
      "SetValue", [&] { mask_ = mask; }, mask);
}

void BitEnumValue::SetDescription(std::string_view text) {
  call(
      "SetDescription", [&] { description_ = std::string(text); }, text);
}

void BitEnumValue::SetHelp(std::string_view text) {
  call(
      "SetHelp", [&] { help_ = std::string(text); }, text);
}

// Each of these setters replaces its field on every call.
void BitEnumValue::SetActions(std::shared_ptr<IDDItemIdList> actions) {
  call(
      "SetActions",
      [&] { actions_ = asHost<ItemIdList>(actions, source("SetActions"), "the action list"); },
      actions);
}

void BitEnumValue::SetClass(std::shared_ptr<IDDVarClass> varClass) {
  call(
      "SetClass", [&] { class_ = asHost<VarClass>(varClass, source("SetClass"), "the class"); },
      varClass);
}

void BitEnumValue::SetStatusClass(std::shared_ptr<IDDStatusClass> statusClass) {
  call(
      "SetStatusClass",
      [&] {
        statusClass_ =
            asHost<host::StatusClass>(statusClass, source("SetStatusClass"), "the status class");
      },
      statusClass);
}

std::shared_ptr<IDDStatusClass> BitEnumValue::StatusClass() {
  return call("StatusClass", [&] { return std::shared_ptr<IDDStatusClass>(statusClass_); });
}

IndexValueList::IndexValueList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDIndexValueList", IDDIndexValueList::kInterfaceName) {}

// Index values are kept in call order, duplicates included.
void IndexValueList::Add(const Value& indexValue) {
  call(
      "Add", [&] { entries_.push_back(indexValue); }, indexValue);
}

VarType::VarType(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDVarType", IDDVarType::kInterfaceName) {}

// These plain setters overwrite their field on each call. Nothing here checks one value against
// another, such as a size or a range count against the bounds that are stored.
void VarType::SetCode(std::int32_t code) {
  call(
      "SetCode", [&] { code_ = code; }, code);
}

void VarType::SetSize(std::int32_t size) {
  call(
      "SetSize", [&] { size_ = size; }, size);
}

void VarType::SetScalingFactor(const Value& factor) {
  call(
      "SetScalingFactor", [&] { scalingFactor_ = factor; }, factor);
}

void VarType::SetDisplayFormat(std::string_view format) {
  call(
      "SetDisplayFormat", [&] { displayFormat_ = std::string(format); }, format);
}

void VarType::SetEditFormat(std::string_view format) {
  call(
      "SetEditFormat", [&] { editFormat_ = std::string(format); }, format);
}

void VarType::SetRangeCount(std::int16_t count) {
  call(
      "SetRangeCount", [&] { rangeCount_ = count; }, count);
}

// Negative pair numbers are rejected, and setting the same pair again replaces its bound. Minimum
// and maximum are stored in separate maps, so a pair can have one without the other.
void VarType::SetMinValue(std::int32_t pair, const Value& bound) {
  call(
      "SetMinValue",
      [&] {
        checkNotNegative(pair, source("SetMinValue"), "range pair");
        minValues_.insert_or_assign(pair, bound);
      },
      pair, bound);
}

void VarType::SetMaxValue(std::int32_t pair, const Value& bound) {
  call(
      "SetMaxValue",
      [&] {
        checkNotNegative(pair, source("SetMaxValue"), "range pair");
        maxValues_.insert_or_assign(pair, bound);
      },
      pair, bound);
}

void VarType::SetEnumBound(std::int32_t bound) {
  call(
      "SetEnumBound", [&] { enumBound_ = bound; }, bound);
}

// Entries are keyed by value through storeEntry, so a second entry for the same value replaces the
// first in its original position.
void VarType::SetEnumeration(std::int32_t value, std::shared_ptr<IDDEnumValue> entry) {
  call(
      "SetEnumeration",
      [&] {
        storeEntry(enumerations_, value,
                   requireHost<EnumValue>(entry, source("SetEnumeration"), "the entry"),
                   &EnumEntry::value);
      },
      value, entry);
}

// Gives null for a value that has no entry.
std::shared_ptr<IDDEnumValue> VarType::Enumeration(std::int32_t value) {
  return call(
      "Enumeration", [&] { return std::shared_ptr<IDDEnumValue>(enumeration(value)); }, value);
}

void VarType::SetBitEnumBound(std::int32_t bound) {
  call(
      "SetBitEnumBound", [&] { bitEnumBound_ = bound; }, bound);
}

// Bit enumerations are keyed by mask and follow the same replace-in-place rule.
void VarType::SetBitEnumeration(std::int32_t mask, std::shared_ptr<IDDBitEnumValue> entry) {
  call(
      "SetBitEnumeration",
      [&] {
        storeEntry(bitEnumerations_, mask,
                   requireHost<BitEnumValue>(entry, source("SetBitEnumeration"), "the entry"),
                   &BitEntry::mask);
      },
      mask, entry);
}

// Stores the object as given, without the host-type check the other setters apply.
void VarType::SetIndexedArray(ObjectPtr itemArray) {
  call(
      "SetIndexedArray", [&] { indexedArray_ = itemArray; }, itemArray);
}

ObjectPtr VarType::IndexedArray() {
  return call("IndexedArray", [&] { return indexedArray_; });
}

void VarType::SetIndexValues(std::shared_ptr<IDDIndexValueList> list) {
  call(
      "SetIndexValues",
      [&] { indexValues_ = asHost<IndexValueList>(list, source("SetIndexValues"), "the list"); },
      list);
}

std::shared_ptr<IDDIndexValueList> VarType::IndexValues() {
  return call("IndexValues", [&] { return std::shared_ptr<IDDIndexValueList>(indexValues_); });
}

// A pair with no bound gives nullopt, which is distinct from a bound stored as an empty Value.
std::optional<Value> VarType::minValue(std::int32_t pair) const {
  const auto it = minValues_.find(pair);
  return it == minValues_.end() ? std::nullopt : std::optional<Value>(it->second);
}

std::optional<Value> VarType::maxValue(std::int32_t pair) const {
  const auto it = maxValues_.find(pair);
  return it == maxValues_.end() ? std::nullopt : std::optional<Value>(it->second);
}

std::shared_ptr<EnumValue> VarType::enumeration(std::int32_t value) const {
  return findEntry(enumerations_, value, &EnumEntry::value);
}

std::shared_ptr<BitEnumValue> VarType::bitEnumeration(std::int32_t mask) const {
  return findEntry(bitEnumerations_, mask, &BitEntry::mask);
}

// Removes only the enumeration and bit-enumeration entries; code, size, formats, ranges and bounds
// stay. ReferenceHost calls this before recomputing a variable so the entries are built afresh.
void VarType::clearEntries() noexcept {
  enumerations_.clear();
  bitEnumerations_.clear();
}

}  // namespace dd::host
