// LShift and RShift on the bit patterns of Byte, Integer and Long values, and the
// "wrong data type" error for every other kind.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "expr/BinaryShift.hpp"
#include "hostmodel/Error.hpp"

namespace dd::plugin {
namespace {

using Shift = Value (*)(const Value&, std::int32_t);

struct ShiftCase {
  const char* operation;  // "LShift" or "RShift"
  Value value;
  std::int32_t count;
  /// The result; ignored when `errorSource` is set.
  Value expected;
  /// The source of the expected "wrong data type" error; empty when there is none.
  std::string errorSource;
};

Shift shiftOf(const std::string& operation) {
  return operation == "LShift" ? &BinaryShift::LShift : &BinaryShift::RShift;
}

std::string describe(const ShiftCase& c) {
  std::string value = std::string(Value::kindName(c.value.kind()));
  if (c.value.number()) value += " " + std::to_string(*c.value.number());
  return std::string(c.operation) + "(" + value + ", " + std::to_string(c.count) + ")";
}

constexpr std::int32_t kMinCount = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// clang-format off
const ShiftCase kCases[] = {
    // Byte: zeros from the top, higher bits dropped.
    {"RShift", Value::Byte(200), 3, Value::Byte(25), ""},
    {"RShift", Value::Byte(200), 7, Value::Byte(1), ""},
    {"RShift", Value::Byte(200), 8, Value::Byte(0), ""},
    {"LShift", Value::Byte(200), 1, Value::Byte(144), ""},
    {"LShift", Value::Byte(1), 7, Value::Byte(128), ""},
    {"LShift", Value::Byte(255), 8, Value::Byte(0), ""},
    // Integer: a logical shift of the 16-bit pattern.
    {"RShift", Value::Integer(7), 1, Value::Integer(3), ""},
    {"RShift", Value::Integer(-1), 1, Value::Integer(32767), ""},
    {"RShift", Value::Integer(-32768), 15, Value::Integer(1), ""},
    {"RShift", Value::Integer(-2), 4, Value::Integer(4095), ""},
    {"RShift", Value::Integer(-1), 16, Value::Integer(0), ""},
    {"RShift", Value::Integer(32767), 16, Value::Integer(0), ""},
    {"LShift", Value::Integer(1), 15, Value::Integer(-32768), ""},
    {"LShift", Value::Integer(0x4001), 1, Value::Integer(-32766), ""},
    {"LShift", Value::Integer(-1), 15, Value::Integer(-32768), ""},
    {"LShift", Value::Integer(3), 14, Value::Integer(-16384), ""},
    {"LShift", Value::Integer(-1), 16, Value::Integer(0), ""},
    {"LShift", Value::Integer(1), 16, Value::Integer(0), ""},
    // Long: the same with 32 bits.
    {"RShift", Value::Long(-1), 31, Value::Long(1), ""},
    {"RShift", Value::Long(-1), 1, Value::Long(2147483647), ""},
    {"RShift", Value::Long(-1), 32, Value::Long(0), ""},
    {"RShift", Value::Long(1000), 3, Value::Long(125), ""},
    {"LShift", Value::Long(1), 31, Value::Long(-2147483647 - 1), ""},
    {"LShift", Value::Long(0x40000001), 1, Value::Long(-2147483646), ""},
    {"LShift", Value::Long(1), 32, Value::Long(0), ""},
    {"LShift", Value::Long(-1), kMaxCount, Value::Long(0), ""},
    // A negative count turns the direction.
    {"LShift", Value::Integer(-1), -2, Value::Integer(16383), ""},
    {"RShift", Value::Integer(-1), -2, Value::Integer(-4), ""},
    {"LShift", Value::Byte(200), -3, Value::Byte(25), ""},
    {"RShift", Value::Long(1), -31, Value::Long(-2147483647 - 1), ""},
    {"RShift", Value::Byte(1), -8, Value::Byte(0), ""},
    // -2147483648: a shift by 2147483648 bits the other way.
    {"LShift", Value::Long(-1), kMinCount, Value::Long(0), ""},
    {"RShift", Value::Integer(-1), kMinCount, Value::Integer(0), ""},
    {"RShift", Value::Byte(255), kMinCount, Value::Byte(0), ""},
    // A count of 0 copies the value, whatever its kind.
    {"LShift", Value::String("abc"), 0, Value::String("abc"), ""},
    {"RShift", Value::Double(2.5), 0, Value::Double(2.5), ""},
    {"RShift", Value::Null(), 0, Value::Null(), ""},
    {"LShift", Value::Integer(-5), 0, Value::Integer(-5), ""},
    // Other kinds: the error names the direction that made the kind test.
    {"LShift", Value::String("abc"), 1, Value(), "BinaryShift.LShift"},
    {"RShift", Value::Double(2.5), 1, Value(), "BinaryShift.RShift"},
    {"RShift", Value::Single(1.0f), 3, Value(), "BinaryShift.RShift"},
    {"LShift", Value(), 1, Value(), "BinaryShift.LShift"},
    {"RShift", Value::Null(), 1, Value(), "BinaryShift.RShift"},
    {"LShift", Value::Bool(true), 1, Value(), "BinaryShift.LShift"},
    {"RShift", Value::String("abc"), -1, Value(), "BinaryShift.LShift"},
    {"LShift", Value::Double(2.5), -1, Value(), "BinaryShift.RShift"},
    {"RShift", Value::Bool(false), kMinCount, Value(), "BinaryShift.LShift"},
    {"LShift", Value::String(""), kMinCount, Value(), "BinaryShift.RShift"},
};
// clang-format on

TEST(BinaryShiftTest, ShiftsTheBitPatternOrReportsTheWrongDataType) {
  for (const ShiftCase& c : kCases) {
    SCOPED_TRACE(describe(c));
    const Shift shift = shiftOf(c.operation);
    if (c.errorSource.empty()) {
      EXPECT_EQ(shift(c.value, c.count), c.expected);
      continue;
    }
    try {
      shift(c.value, c.count);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), -2147024809);
      EXPECT_EQ(static_cast<std::uint32_t>(e.number()), 0x80070057u);
      EXPECT_EQ(e.source(), c.errorSource);
      EXPECT_EQ(e.description(), "wrong data type");
    }
  }
}

// LShift by -n is RShift by n, and the reverse, for every integer kind and count.
TEST(BinaryShiftTest, NegativeCountIsTheOtherDirection) {
  const Value values[] = {Value::Byte(0xA5), Value::Integer(-12345), Value::Integer(0x7F01),
                          Value::Long(-987654321), Value::Long(0x12345678)};
  for (const Value& value : values) {
    for (std::int32_t count = 1; count <= 40; ++count) {
      SCOPED_TRACE(std::string(Value::kindName(value.kind())) + " by " + std::to_string(count));
      EXPECT_EQ(BinaryShift::LShift(value, -count), BinaryShift::RShift(value, count));
      EXPECT_EQ(BinaryShift::RShift(value, -count), BinaryShift::LShift(value, count));
    }
  }
}

}  // namespace
}  // namespace dd::plugin
