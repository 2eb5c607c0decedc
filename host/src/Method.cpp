// The method object, its class flag set, and the byte buffer.

#include "host/Method.hpp"

#include <utility>

namespace dd::host {

MethodClass::MethodClass(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDMethodClass", IDDMethodClass::kInterfaceName) {}

// The flags are open: any non-negative index can be set, and setting an index again overwrites its
// value.
void MethodClass::Set(std::int32_t index, Boolean on) {
  call(
      "Set", [&] { flags_.set(index, on, source("Set")); }, index, AsBoolean{on});
}

// Every method owns one MethodClass built with the same recorder, so Class returns that same
// object each time.
Method::Method(std::shared_ptr<CallRecorder> recorder)
    : Item(std::move(recorder), "DDMethod"),
      class_(std::make_shared<MethodClass>(this->recorder())) {}

void Method::Label(std::string_view text) {
  call(
      "Label", [&] { label_ = std::string(text); }, text);
}

void Method::Help(std::string_view text) {
  call(
      "Help", [&] { help_ = std::string(text); }, text);
}

std::shared_ptr<IDDMethodClass> Method::Class() {
  return call("Class", [&] { return std::shared_ptr<IDDMethodClass>(class_); });
}

// Valid is stored as a bool. The result is wrapped in AsBoolean for the call wrapper and unwrapped
// again, so the caller gets the Boolean form of the flag.
Boolean Method::Valid() {
  return call("Valid", [&] { return AsBoolean{toBoolean(valid_)}; }).value;
}

void Method::SetValid(Boolean valid) {
  call(
      "SetValid", [&] { valid_ = isTrue(valid); }, AsBoolean{valid});
}

ByteBuffer::ByteBuffer(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDByteBuffer", IDDByteBuffer::kInterfaceName) {}

// Every byte is replaced with zero, which discards the old contents. A negative length is refused,
// and 0 gives an empty buffer.
void ByteBuffer::SetLength(std::int32_t length) {
  call(
      "SetLength",
      [&] {
        checkNotNegative(length, source("SetLength"), "length");
        bytes_.assign(static_cast<std::size_t>(length), 0);
      },
      length);
}

std::int32_t ByteBuffer::Length() {
  return call("Length", [&] { return static_cast<std::int32_t>(bytes_.size()); });
}

std::uint8_t ByteBuffer::Item(std::int32_t index) {
  return call(
      "Item",
      [&] {
        checkIndex(index, bytes_.size(), source("Item"), "index");
        return bytes_[static_cast<std::size_t>(index)];
      },
      index);
}

// This bypasses the call wrapper that the interface methods use, but it keeps the same zero-based
// bounds check, with DDByteBuffer as the source.
void ByteBuffer::setByte(std::int32_t index, std::uint8_t value) {
  checkIndex(index, bytes_.size(), "DDByteBuffer", "index");
  bytes_[static_cast<std::size_t>(index)] = value;
}

}  // namespace dd::host
