#pragma once
// The method object of the reference host, its class flag set, and the byte buffer that
// receives a command's status bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Flags.hpp"
#include "host/HostObject.hpp"
#include "host/Reference.hpp"
#include "hostmodel/Method.hpp"

namespace dd::host {

/// A method's 11 class flags.
class MethodClass final : public HostObject, public IDDMethodClass {
 public:
  using Flags = FixedFlags<11>;

  explicit MethodClass(std::shared_ptr<CallRecorder> recorder);

  /// Raises errc::kOutOfRange outside 0..10.
  void Set(std::int32_t index, Boolean on) override;

  const Flags& flags() const noexcept { return flags_; }
  std::optional<bool> flag(std::size_t index) const { return flags_.flag(index); }

 private:
  Flags flags_;
};

/// A method. It comes with its class flag set.
class Method final : public Item<IDDMethod> {
 public:
  /// The validity of a method that nobody set: valid, so a method the device description
  /// does not rule on is offered to the user.
  static constexpr bool kDefaultValid = true;

  explicit Method(std::shared_ptr<CallRecorder> recorder);

  void Label(std::string_view text) override;
  void Help(std::string_view text) override;
  std::shared_ptr<IDDMethodClass> Class() override;
  Boolean Valid() override;
  void SetValid(Boolean valid) override;

  const std::optional<std::string>& label() const noexcept { return label_; }
  const std::optional<std::string>& help() const noexcept { return help_; }
  const std::shared_ptr<MethodClass>& methodClass() const noexcept { return class_; }
  bool valid() const noexcept { return valid_; }

 private:
  std::optional<std::string> label_;
  std::optional<std::string> help_;
  std::shared_ptr<MethodClass> class_;
  bool valid_ = kDefaultValid;
};

/// Status bytes of a command; empty until sized.
class ByteBuffer final : public HostObject, public IDDByteBuffer {
 public:
  explicit ByteBuffer(std::shared_ptr<CallRecorder> recorder);

  /// Raises errc::kOutOfRange for a negative length.
  void SetLength(std::int32_t length) override;
  std::int32_t Length() override;
  /// Raises errc::kOutOfRange outside the buffer.
  std::uint8_t Item(std::int32_t index) override;

  const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }
  /// Host side, not recorded: writes one byte; raises errc::kOutOfRange outside.
  void setByte(std::int32_t index, std::uint8_t value);

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace dd::host
