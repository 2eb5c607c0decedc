// The variable engine: one handler per kind of step.

#include "variables/VariableEngine.hpp"

#include <cstdint>
#include <string>

#include "frame/CheckedCasts.hpp"
#include "frame/Clearing.hpp"
#include "frame/HostLookups.hpp"
#include "hostmodel/Grouping.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::plugin::variables {
namespace {

// Index of the output status flag for manual or fixed mode, set from OutputRecord::manual in
// addBit.
constexpr std::int32_t kManualFlag = 0;
// Index of the output status flag for a bad value, set from OutputRecord::bad in addBit.
constexpr std::int32_t kBadFlag = 1;
// Position argument under which the single method of an Actions step is added to the new item id
// list.
constexpr std::int32_t kActionPosition = 1;
// Arithmetic sets this default for both display and edit format, so a DisplayFormat,
// DisplayFormatFn or EditFormat step takes effect only when it comes after Arithmetic in the
// table.
constexpr std::string_view kDefaultFormat = "%G";

// The visitor that std::visit calls once per step; it holds only references to the caller's
// kernel, component model and variable pointer, so it must not outlive the runVariableSteps call
// that creates it.
class StepRunner {
 public:
  StepRunner(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
             std::shared_ptr<IDDVariable>& variable)
      : kernel_(kernel), componentModel_(componentModel), variable_(variable) {}

  void operator()(const Label& s) { variable().Label(s.text); }
  void operator()(const Help& s) { variable().Help(s.text); }

  // The flag set read once is the one cleared and then switched on.
  void operator()(const Class& s) {
    // The class flag set is fetched once and the same object is cleared and then filled, so flags
    // switch on in table order, e.g. Class{kDevice} leaves just index 8 set.
    auto varClass = variable().Class();
    ClearVariableClass(kernel_, componentModel_, varClass);
    for (const std::int8_t flag : s.flags.list()) deref(varClass).Set(flag, kTrue);
  }

  void operator()(const Handling& s) { setHandling(s.flags); }
  // Handling is cleared before `choose` is called, so the choice runs after the clear and only
  // what it returns is switched on.
  void operator()(const HandlingFn& s) {
    ClearVariableHandling(kernel_, componentModel_, variable_);
    switchOn(s.choose(kernel_));
  }

  void operator()(const ConstantUnit& s) { variable().ConstantUnit(s.text); }
  void operator()(const MarkValid&) { variable().SetValid(kTrue); }

  // For kFinalAssemblyNumber, Arithmetic{UnsignedInteger, 3} keeps the existing descriptor and
  // sets code 3, size 3, scaling 1, "%G" formats and range count 0; the later Max{0, ...} and
  // EditFormat{"8u"} steps then overwrite the bound and the edit format.
  void operator()(const Arithmetic& s) {
    // FLOAT and INTEGER variables get a fresh descriptor on every build.
    if (s.code == TypeCode::Float || s.code == TypeCode::Integer) {
      variable().SetType(newHostObject<IDDVarType>());
    }
    // type() reads the descriptor from the variable again, so after SetType this call and the rest
    // of the step act on the new descriptor.
    type().SetCode(static_cast<std::int32_t>(s.code));
    if (s.code != TypeCode::Float) type().SetSize(s.size);
    type().SetScalingFactor(Value::Integer(1));
    type().SetDisplayFormat(kDefaultFormat);
    type().SetEditFormat(kDefaultFormat);
    type().SetRangeCount(s.rangeCount);
  }

  void operator()(const DisplayFormat& s) { type().SetDisplayFormat(s.format); }
  void operator()(const EditFormat& s) { type().SetEditFormat(s.format); }
  void operator()(const Min& s) { type().SetMinValue(s.pair, s.bound.value()); }
  void operator()(const Max& s) { type().SetMaxValue(s.pair, s.bound.value()); }
  // A choice reads its current values first; the descriptor is fetched right before the
  // call that passes the result.
  void operator()(const DisplayFormatFn& s) {
    const std::string_view format = s.choose(kernel_);
    type().SetDisplayFormat(format);
  }
  void operator()(const MinFn& s) {
    // The bound is computed through the kernel before the descriptor is fetched.
    const Value bound = s.choose(kernel_).value();
    type().SetMinValue(s.pair, bound);
  }
  void operator()(const MaxFn& s) {
    const Value bound = s.choose(kernel_).value();
    type().SetMaxValue(s.pair, bound);
  }

  void operator()(const Enumerated& s) {
    type().SetCode(static_cast<std::int32_t>(TypeCode::Enumerated));
    type().SetSize(s.size);
    type().SetEnumBound(s.bound);
  }
  void operator()(const Entries& s) {
    for (const auto& entry : s.entries) addEntry(entry.value, entry.description, entry.help);
  }
  void operator()(const EntriesFn& s) {
    const auto chosen = s.choose(kernel_);
    for (const auto& entry : chosen) addEntry(entry.value, entry.description, entry.help);
  }
  // Every value triggers its own lookup of `source` through copiedDescription, so n values mean n
  // resolutions of the code table.
  void operator()(const CopiedEntries& s) {
    for (const std::int32_t value : s.values) {
      auto entry = newHostObject<IDDEnumValue>();
      entry->SetValue(value);
      entry->SetDescription(copiedDescription(s.source, value));
      entry->SetHelp({});  // the source's help is never copied
      type().SetEnumeration(value, entry);
    }
  }

  void operator()(const BitEnumerated& s) {
    type().SetCode(static_cast<std::int32_t>(TypeCode::BitEnumerated));
    type().SetSize(1);
    type().SetBitEnumBound(s.bound);
  }
  void operator()(const Bits& s) {
    for (const auto& bit : s.bits) addBit(bit);
  }
  void operator()(const CopiedBits& s) {
    for (const std::int32_t mask : s.masks) {
      auto entry = newHostObject<IDDBitEnumValue>();
      entry->SetValue(mask);
      entry->SetDescription(copiedDescription(s.source, mask));
      entry->SetHelp({});
      // Copied bits carry no actions, no class and no status class, unlike bits built by addBit.
      entry->SetActions(nullptr);
      entry->SetClass(nullptr);
      entry->SetStatusClass(nullptr);
      type().SetBitEnumeration(mask, entry);
    }
  }

  void operator()(const Text& s) {
    type().SetCode(static_cast<std::int32_t>(s.code));
    type().SetSize(s.size);
  }

  // The indexed array is set on the descriptor first, and the element indexes are then read back
  // through type().IndexedArray() rather than the local `indexed`; an array with no elements
  // leaves the new index value list empty.
  void operator()(const IndexOf& s) {
    type().SetCode(static_cast<std::int32_t>(TypeCode::Index));
    type().SetSize(1);
    auto array = resolveItemArray(kernel_, s.array);
    const ObjectPtr indexed = deref(array->Reference()).ItemArray();
    type().SetIndexedArray(indexed);
    const auto values = newHostObject<IDDIndexValueList>();
    type().SetIndexValues(values);
    // The valid values are the array's element indexes as they are now, in its order.
    auto elements = checkedUse<IDDItemArray>(type().IndexedArray())->Elements();
    const std::int32_t count = deref(elements).Count();
    for (std::int32_t i = 0; i < count; ++i) {
      // The 16-bit element index is added as an integer value, one per element, in the array's
      // order.
      const std::int16_t index = deref(deref(elements).Item(i)).GetIndex();
      deref(type().IndexValues()).Add(Value::Integer(index));
    }
  }

  void operator()(const Actions& s) {
    auto actions = newHostObject<IDDItemIdList>();
    actions->Add(newItemId(s.method, ItemKind::kMethod), kActionPosition, 0);
    variable().SetActions(actions);
  }

 private:
  IDDVariable& variable() { return deref(variable_); }
  // Read from the variable again before every call on it.
  IDDVarType& type() { return deref(variable().Type()); }

  // Clearing comes first, so a flag left false stays off; kRead ends with only read handling set,
  // kWrite with only write.
  void setHandling(HandlingFlags flags) {
    ClearVariableHandling(kernel_, componentModel_, variable_);
    switchOn(flags);
  }
  void switchOn(HandlingFlags flags) {
    if (flags.read) variable().SetHandling(kReadHandling, kTrue);
    if (flags.write) variable().SetHandling(kWriteHandling, kTrue);
  }

  void addEntry(std::int32_t value, std::string_view description, std::string_view help) {
    auto entry = newHostObject<IDDEnumValue>();
    entry->SetValue(value);
    entry->SetDescription(description);
    entry->SetHelp(help);
    type().SetEnumeration(value, entry);
  }

  // The description the code table variable `source` holds for `value`, resolved anew.
  std::string copiedDescription(std::string_view source, std::int32_t value) {
    auto table = resolveVariable(kernel_, source);
    auto again = checkedUse<IDDVariable>(deref(table->Reference()).Variable());
    return deref(deref(again->Type()).Enumeration(value)).Description();
  }

  // The bit gets a fresh status class holding an empty output status list, then its flags and
  // records in table order, and is registered on the descriptor last, once fully built.
  void addBit(const BitEntry& bit) {
    auto entry = newHostObject<IDDBitEnumValue>();
    entry->SetValue(bit.mask);
    entry->SetDescription(bit.description);
    entry->SetHelp({});
    entry->SetActions(nullptr);
    entry->SetClass(nullptr);
    entry->SetStatusClass(newHostObject<IDDStatusClass>());
    deref(entry->StatusClass()).SetOutputStatus(newHostObject<IDDOutputStatusList>());
    for (const std::int8_t flag : bit.statusFlags.list())
      deref(entry->StatusClass()).Set(flag, kTrue);
    for (const auto& record : bit.records) {
      auto output = newHostObject<IDDOutputStatus>();
      output->SetKind(record.kind);
      output->SetFlag(kManualFlag, toBoolean(record.manual));
      output->SetFlag(kBadFlag, toBoolean(record.bad));
      deref(deref(entry->StatusClass()).OutputStatus()).Add(output);
    }
    type().SetBitEnumeration(bit.mask, entry);
  }

  const KernelPtr& kernel_;
  const ComponentModelPtr& componentModel_;
  std::shared_ptr<IDDVariable>& variable_;
};

}  // namespace

// Walks `steps` in table order; an error from a host call stops the walk with the earlier steps
// already applied, and an empty table returns the variable untouched.
std::shared_ptr<IDDVariable> runVariableSteps(const KernelPtr& kernel,
                                              const ComponentModelPtr& componentModel,
                                              std::shared_ptr<IDDVariable>& variable,
                                              std::span<const VarStep> steps) {
  StepRunner runner(kernel, componentModel, variable);
  for (const auto& step : steps) std::visit(runner, step);
  // The caller's pointer is returned, so a descriptor replaced by an Arithmetic step is visible on
  // it.
  return variable;
}

// Ignores the kernel and component model; it has the same effect as a table holding only
// MarkValid.
std::shared_ptr<IDDVariable> markValid(const KernelPtr&, const ComponentModelPtr&,
                                       std::shared_ptr<IDDVariable>& variable) {
  deref(variable).SetValid(kTrue);
  return variable;
}

}  // namespace dd::plugin::variables
