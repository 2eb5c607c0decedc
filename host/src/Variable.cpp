// The variable object and its class flag set.

#include "host/Variable.hpp"

#include <utility>

namespace dd::host {

// The recorder is the one the owning Variable passes in, so flag calls share the variable's
// recorder.
VarClass::VarClass(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDVarClass", IDDVarClass::kInterfaceName) {}

void VarClass::Set(std::int32_t index, Boolean on) {
  call(
      "Set", [&] { flags_.set(index, on, source("Set")); }, index, AsBoolean{on});
}

Variable::Variable(std::shared_ptr<CallRecorder> recorder, std::shared_ptr<const ValueStore> values)
    : Item(std::move(recorder), "DDVariable"), values_(std::move(values)) {
  // A null value store is rejected here, before the class and type objects are built, because
  // value() dereferences values_ without a check.
  if (!values_) raiseNothing("DDVariable", "the value store");
  // Class() and Type() hand out these same shared objects, so changes made through them reach this
  // variable, until SetType replaces the type.
  class_ = std::make_shared<VarClass>(this->recorder());
  type_ = std::make_shared<VarType>(this->recorder());
}

void Variable::Label(std::string_view text) {
  call(
      "Label", [&] { label_ = std::string(text); }, text);
}

void Variable::Help(std::string_view text) {
  call(
      "Help", [&] { help_ = std::string(text); }, text);
}

std::shared_ptr<IDDVarClass> Variable::Class() {
  return call("Class", [&] { return std::shared_ptr<IDDVarClass>(class_); });
}

void Variable::SetHandling(std::int32_t index, Boolean on) {
  call(
      "SetHandling", [&] { handling_.set(index, on, source("SetHandling")); }, index,
      AsBoolean{on});
}

std::shared_ptr<IDDVarType> Variable::Type() {
  return call("Type", [&] { return std::shared_ptr<IDDVarType>(type_); });
}

void Variable::SetType(std::shared_ptr<IDDVarType> type) {
  // asHost turns the host-supplied interface back into a VarType, given the call's source and a
  // description of the argument.
  call(
      "SetType", [&] { type_ = asHost<VarType>(type, source("SetType"), "the type"); }, type);
}

void Variable::ConstantUnit(std::string_view text) {
  call(
      "ConstantUnit", [&] { constantUnit_ = std::string(text); }, text);
}

void Variable::SetActions(std::shared_ptr<IDDItemIdList> actions) {
  call(
      "SetActions",
      [&] { actions_ = asHost<ItemIdList>(actions, source("SetActions"), "the action list"); },
      actions);
}

void Variable::SetValid(Boolean valid) {
  // Any non-zero Boolean counts as true, so SetValid(1) followed by Valid() answers -1, not 1.
  call(
      "SetValid", [&] { valid_ = isTrue(valid); }, AsBoolean{valid});
}

Boolean Variable::Valid() {
  // call returns the AsBoolean wrapper, and .value takes the host Boolean out of it.
  return call("Valid", [&] { return AsBoolean{toBoolean(valid_)}; }).value;
}

dd::Value Variable::Value() {
  return call("Value", [&] { return value(); });
}

dd::Value Variable::value() const {
  const auto& ownId = id();
  // An id that is missing or not initialized gives an empty Value without touching the store;
  // otherwise the store is read under the id's name.
  return ownId && ownId->initialized() ? values_->get(ownId->name()) : dd::Value();
}

}  // namespace dd::host
