#pragma once
// Constant values written into the description's tables: a 16-bit Integer for small whole
// numbers, a 32-bit Long for large ones, a Double for fractions. They become dd::Value
// when a builder hands them to the host.

#include <cstdint>

#include "hostmodel/Value.hpp"

namespace dd::plugin {

class Constant {
 public:
  enum class Kind : std::uint8_t { Integer, Long, Double };

  static constexpr Constant Integer(std::int16_t v) { return Constant(Kind::Integer, v, 0.0); }
  static constexpr Constant Long(std::int32_t v) { return Constant(Kind::Long, v, 0.0); }
  static constexpr Constant Double(double v) { return Constant(Kind::Double, 0, v); }

  /// The negation keeps the kind: a negative bound is the positive constant negated.
  friend constexpr Constant operator-(Constant c) {
    return Constant(c.kind_, -c.whole_, -c.fraction_);
  }

  constexpr Kind kind() const { return kind_; }

  Value value() const {
    switch (kind_) {
      case Kind::Integer: return Value::Integer(static_cast<std::int16_t>(whole_));
      case Kind::Long: return Value::Long(whole_);
      case Kind::Double: return Value::Double(fraction_);
    }
    return Value();
  }

  friend constexpr bool operator==(const Constant&, const Constant&) = default;

 private:
  constexpr Constant(Kind kind, std::int32_t whole, double fraction)
      : kind_(kind), whole_(whole), fraction_(fraction) {}

  Kind kind_;
  std::int32_t whole_;
  double fraction_;
};

}  // namespace dd::plugin
