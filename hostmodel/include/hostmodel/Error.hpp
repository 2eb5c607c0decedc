#pragma once
// The one error type that crosses the boundary between host and plug-in.
//
// An error carries a 32-bit error number (the classic result-code layout: negative
// numbers are failures), the source that raised it and a description. The plug-in
// catches nothing: an error raised by a host call ends the operation and reaches the
// host unchanged.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace dd {

/// Error numbers used by the host model, the runtime and the plug-in.
namespace errc {
/// An argument of the wrong kind ("wrong data type" of the shift operations).
inline constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);
/// An object was asked for an interface it does not offer.
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
/// An object reference was Nothing where an object was needed.
inline constexpr std::int32_t kNothing = static_cast<std::int32_t>(0x80004003u);
/// A class name that nobody registered.
inline constexpr std::int32_t kClassNotRegistered = static_cast<std::int32_t>(0x80040154u);
/// A component that does not offer the class asked for.
inline constexpr std::int32_t kClassNotAvailable = static_cast<std::int32_t>(0x80040111u);
/// A file that is missing or cannot be opened.
inline constexpr std::int32_t kFileNotFound = static_cast<std::int32_t>(0x80070002u);
/// A component file that is not a loadable component.
inline constexpr std::int32_t kBadComponent = static_cast<std::int32_t>(0x800700C1u);
/// Data that does not have the expected form (a broken record or resource).
inline constexpr std::int32_t kInvalidData = static_cast<std::int32_t>(0x8007000Du);
/// A registry folder or record that cannot be written.
inline constexpr std::int32_t kCannotWrite = static_cast<std::int32_t>(0x80070005u);
/// A resource the component does not carry.
inline constexpr std::int32_t kResourceNotFound = static_cast<std::int32_t>(0x80070716u);
/// An index outside the bounds of a list or buffer.
inline constexpr std::int32_t kOutOfRange = static_cast<std::int32_t>(0x8002000Bu);
/// An operation failed for a reason the host reports in the description.
inline constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80004005u);
}  // namespace errc

/// The host-visible error: number, source and description.
class Error : public std::exception {
 public:
  Error(std::int32_t number, std::string source, std::string description)
      : number_(number),
        source_(std::move(source)),
        description_(std::move(description)),
        message_(source_ + ": " + description_) {}

  /// The error number, for example -2147024809 (0x80070057).
  std::int32_t number() const noexcept { return number_; }
  /// Who raised the error, for example "BinaryShift.LShift".
  const std::string& source() const noexcept { return source_; }
  /// What went wrong, for example "wrong data type".
  const std::string& description() const noexcept { return description_; }

  /// "source: description".
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::int32_t number_;
  std::string source_;
  std::string description_;
  std::string message_;
};

}  // namespace dd
