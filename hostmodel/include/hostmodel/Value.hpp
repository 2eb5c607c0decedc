#pragma once
// dd::Value, the host's self-describing value, and its comparison rules.
//
// Kinds: Empty (no value yet), Null (a value that is known to be missing), Byte (8-bit
// unsigned), Integer (16-bit signed), Long (32-bit signed), Single, Double, String and
// Boolean (16 bits, -1 true).
//
// Comparisons follow the classic variant rules, written once here:
//  - numbers compare by value across kinds (a Boolean counts as the number 0 or -1);
//  - Empty counts as 0 against a number, as "" against a text, and equals Empty;
//  - any comparison with Null has no result (std::partial_ordering::unordered), which a
//    condition treats as not holding;
//  - a number against a text: the number is the lesser;
//  - texts compare by their bytes (UTF-8 code units), exactly.
//
// operator== is structural identity (same kind, same payload), for tests and containers;
// conditions use compare() and the is...() helpers below.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "hostmodel/Boolean.hpp"

namespace dd {

class Value {
 public:
  enum class Kind : std::uint8_t { Empty, Null, Byte, Integer, Long, Single, Double, String, Bool };

  /// An Empty value.
  Value() = default;

  static Value Null() { return Value(NullTag{}); }
  static Value Byte(std::uint8_t v) { return Value(v); }
  static Value Integer(std::int16_t v) { return Value(v); }
  static Value Long(std::int32_t v) { return Value(v); }
  static Value Single(float v) { return Value(v); }
  static Value Double(double v) { return Value(v); }
  static Value String(std::string v) { return Value(std::move(v)); }
  static Value Bool(bool v) { return Value(BooleanTag{toBoolean(v)}); }

  Kind kind() const { return static_cast<Kind>(payload_.index()); }
  bool isEmpty() const { return kind() == Kind::Empty; }
  bool isNull() const { return kind() == Kind::Null; }
  bool isString() const { return kind() == Kind::String; }
  /// Byte, Integer, Long, Single, Double and Boolean are numbers.
  bool isNumber() const { return number().has_value(); }

  /// The numeric value of a number kind; nothing for Empty, Null and String.
  std::optional<double> number() const {
    switch (kind()) {
      case Kind::Byte: return std::get<std::uint8_t>(payload_);
      case Kind::Integer: return std::get<std::int16_t>(payload_);
      case Kind::Long: return std::get<std::int32_t>(payload_);
      case Kind::Single: return std::get<float>(payload_);
      case Kind::Double: return std::get<double>(payload_);
      case Kind::Bool: return std::get<BooleanTag>(payload_).value;
      default: return std::nullopt;
    }
  }

  /// The text of a String; nothing for the other kinds.
  const std::string* text() const { return std::get_if<std::string>(&payload_); }

  std::uint8_t byteValue() const { return std::get<std::uint8_t>(payload_); }
  std::int16_t integerValue() const { return std::get<std::int16_t>(payload_); }
  std::int32_t longValue() const { return std::get<std::int32_t>(payload_); }
  float singleValue() const { return std::get<float>(payload_); }
  double doubleValue() const { return std::get<double>(payload_); }
  Boolean booleanValue() const { return std::get<BooleanTag>(payload_).value; }

  /// The name of a kind, as a person reads it ("Integer", "Double").
  static std::string_view kindName(Kind k) {
    switch (k) {
      case Kind::Empty: return "Empty";
      case Kind::Null: return "Null";
      case Kind::Byte: return "Byte";
      case Kind::Integer: return "Integer";
      case Kind::Long: return "Long";
      case Kind::Single: return "Single";
      case Kind::Double: return "Double";
      case Kind::String: return "String";
      case Kind::Bool: return "Boolean";
    }
    return "?";
  }

  friend bool operator==(const Value&, const Value&) = default;

 private:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) = default;
  };
  struct BooleanTag {
    Boolean value;
    friend bool operator==(BooleanTag, BooleanTag) = default;
  };
  using Payload = std::variant<std::monostate, NullTag, std::uint8_t, std::int16_t, std::int32_t,
                               float, double, std::string, BooleanTag>;

  template <class T>
  explicit Value(T v) : payload_(std::move(v)) {}

  Payload payload_;
};

/// Compares two values by the variant rules above. Unordered means "no result".
inline std::partial_ordering compare(const Value& a, const Value& b) {
  using K = Value::Kind;
  if (a.isNull() || b.isNull()) return std::partial_ordering::unordered;

  // Empty takes the form of the other side: "" against a text, 0 otherwise.
  const bool aText = a.isString() || (a.isEmpty() && b.isString());
  const bool bText = b.isString() || (b.isEmpty() && a.isString());
  if (a.kind() == K::Empty && b.kind() == K::Empty) return std::partial_ordering::equivalent;

  if (aText && bText) {
    const std::string_view sa = a.text() ? std::string_view(*a.text()) : std::string_view();
    const std::string_view sb = b.text() ? std::string_view(*b.text()) : std::string_view();
    return sa <=> sb;
  }
  if (aText) return std::partial_ordering::greater;  // a number is less than a text
  if (bText) return std::partial_ordering::less;

  const double na = a.number().value_or(0.0);
  const double nb = b.number().value_or(0.0);
  return na <=> nb;
}

/// The condition "a = b": false when the comparison has no result.
inline bool isEqual(const Value& a, const Value& b) { return compare(a, b) == 0; }
/// The condition "a <> b": false when the comparison has no result.
inline bool isNotEqual(const Value& a, const Value& b) {
  const auto c = compare(a, b);
  return c < 0 || c > 0;
}
/// The condition "a >= b": false when the comparison has no result.
inline bool isGreaterOrEqual(const Value& a, const Value& b) { return compare(a, b) >= 0; }
/// The condition "a < b": false when the comparison has no result.
inline bool isLess(const Value& a, const Value& b) { return compare(a, b) < 0; }

}  // namespace dd
