#pragma once
// Results of the HART library. Nothing that comes from the wire or from a caller can make
// the library throw or read out of bounds: every failure is an Error value that says what
// was wrong, in words a person can act on.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace dd::hart {

/// What kind of failure an Error is; the message says the particulars.
enum class Errc : std::uint8_t {
  // Values that do not fit their data item (found before anything is sent).
  kValueOutOfRange,  ///< a number outside what its type and size can carry
  kWrongValueKind,   ///< a text where a number belongs, or the reverse
  kBadCharacter,     ///< a character that the text type cannot carry
  kTextTooLong,      ///< a text longer than its item
  kBadDate,          ///< a date outside 1900-01-01 .. 2155-12-31 or not a calendar day
  kMissingValue,     ///< no value for a request item
  kBadLayout,        ///< a layout item with a type and size that cannot be encoded
  // Bytes from the wire that are not what they claim to be.
  kTruncated,         ///< fewer bytes than the frame or message announces
  kBadDelimiter,      ///< a delimiter byte that is no known frame type
  kBadCheckByte,      ///< the check byte does not match
  kBadByteCount,      ///< a byte count that disagrees with the bytes present
  kTooFewDataBytes,   ///< request data shorter than the command's layout
  kReplyTooShort,     ///< reply data shorter than the command's layout
  kConstantMismatch,  ///< a constant item with another value than the layout's
  kBadMessage,        ///< a HART-IP message that is malformed
  // The link.
  kTimeout,     ///< no (complete) answer in time, after every retry
  kClosed,      ///< the peer closed the connection or the port went away
  kRefused,     ///< the peer refused the session, or answered NAK or an error status
  kSequence,    ///< an answer to another request
  kIo,          ///< the operating system reported an error
  kBadAddress,  ///< a link address that cannot be used
};

/// A failure: its kind and a message for a person.
struct Error {
  Errc code;
  std::string message;
};

/// A value or the Error that kept it from being made.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  /// The value; only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }

  /// The error; only when !ok().
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

/// A Result without a value.
struct Done {};
using Status = Result<Done>;

inline Error makeError(Errc code, std::string message) {
  return Error{code, std::move(message)};
}

}  // namespace dd::hart
