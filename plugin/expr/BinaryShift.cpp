// The shift operators, on unsigned patterns of the value's width.

#include "expr/BinaryShift.hpp"

#include <string>

#include "hostmodel/Error.hpp"

namespace dd::plugin::BinaryShift {
namespace {

enum class Direction { Left, Right };

Error wrongDataType(Direction direction) {
  return Error(errc::kInvalidArgument,
               direction == Direction::Left ? "BinaryShift.LShift" : "BinaryShift.RShift",
               "wrong data type");
}

// The pattern shifted by a count from 1 up; a count at or beyond its width
// shifts every bit out.
template <class Pattern>
Pattern shifted(Pattern pattern, Direction direction, std::uint32_t count) {
  constexpr std::uint32_t kBits = sizeof(Pattern) * 8;
  if (count >= kBits) return 0;
  return static_cast<Pattern>(direction == Direction::Left ? pattern << count : pattern >> count);
}

// Shifts by a count from 1 up; the kind test names the direction actually taken.
Value shift(const Value& value, Direction direction, std::uint32_t count) {
  switch (value.kind()) {
    case Value::Kind::Byte:
      return Value::Byte(shifted(value.byteValue(), direction, count));
    case Value::Kind::Integer:
      return Value::Integer(static_cast<std::int16_t>(
          shifted(static_cast<std::uint16_t>(value.integerValue()), direction, count)));
    case Value::Kind::Long:
      return Value::Long(static_cast<std::int32_t>(
          shifted(static_cast<std::uint32_t>(value.longValue()), direction, count)));
    default:
      throw wrongDataType(direction);
  }
}

Direction opposite(Direction direction) {
  return direction == Direction::Left ? Direction::Right : Direction::Left;
}

Value shiftBy(const Value& value, Direction direction, std::int32_t count) {
  if (count == 0) return value;
  // The magnitude in unsigned arithmetic, so -2147483648 gives 2147483648.
  const auto magnitude =
      count < 0 ? 0u - static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(count);
  return shift(value, count < 0 ? opposite(direction) : direction, magnitude);
}

}  // namespace

Value LShift(const Value& value, std::int32_t count) {
  return shiftBy(value, Direction::Left, count);
}

Value RShift(const Value& value, std::int32_t count) {
  return shiftBy(value, Direction::Right, count);
}

}  // namespace dd::plugin::BinaryShift
