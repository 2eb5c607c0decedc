// The variant comparison rules of dd::Value, as one table of cases.

#include "hostmodel/Value.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <string>
#include <vector>

namespace dd {
namespace {

// NoResult stands for an unordered comparison, the outcome every case involving Null expects.
enum class Expect { Less, Equal, Greater, NoResult };

struct ComparisonCase {
  const char* what;
  Value a;
  Value b;
  Expect expect;
};

Expect classify(std::partial_ordering o) {
  // Unordered is tested first because an unordered result is neither below nor above zero, so it
  // would otherwise fall through to Equal.
  if (o == std::partial_ordering::unordered) return Expect::NoResult;
  if (o < 0) return Expect::Less;
  if (o > 0) return Expect::Greater;
  return Expect::Equal;
}

// The table is a function-local static, built once on the first call and shared by every later
// call.
const std::vector<ComparisonCase>& cases() {
  static const std::vector<ComparisonCase> kCases = {
      // numbers across kinds
      {"Integer = Double", Value::Integer(10), Value::Double(10.0), Expect::Equal},
      {"Byte < Long", Value::Byte(200), Value::Long(70000), Expect::Less},
      {"Double fraction above Integer", Value::Double(0.05), Value::Integer(0), Expect::Greater},
      {"Single against Double", Value::Single(0.5f), Value::Double(0.5), Expect::Equal},
      {"negative Long below Integer", Value::Long(-1500), Value::Integer(-2), Expect::Less},
      {"Boolean true is -1", Value::Bool(true), Value::Integer(-1), Expect::Equal},
      {"Boolean false is 0", Value::Bool(false), Value::Integer(0), Expect::Equal},
      // Empty
      {"Empty = 0", Value(), Value::Integer(0), Expect::Equal},
      {"Empty < 0.1", Value(), Value::Double(0.1), Expect::Less},
      {"Empty > -1", Value(), Value::Long(-1), Expect::Greater},
      {"Empty = empty text", Value(), Value::String(""), Expect::Equal},
      {"Empty < text", Value(), Value::String("a"), Expect::Less},
      {"Empty = Empty", Value(), Value(), Expect::Equal},
      // Null never compares
      {"Null against 0", Value::Null(), Value::Integer(0), Expect::NoResult},
      {"0 against Null", Value::Integer(0), Value::Null(), Expect::NoResult},
      {"Null against Null", Value::Null(), Value::Null(), Expect::NoResult},
      {"Null against Empty", Value::Null(), Value(), Expect::NoResult},
      {"Null against text", Value::Null(), Value::String("x"), Expect::NoResult},
      // numbers against texts: the number is the lesser
      {"number < text", Value::Integer(32767), Value::String("1"), Expect::Less},
      {"text > number", Value::String("0"), Value::Double(1e9), Expect::Greater},
      // texts compare by bytes, exactly
      {"equal texts", Value::String("tag"), Value::String("tag"), Expect::Equal},
      {"case counts", Value::String("Tag"), Value::String("tag"), Expect::Less},
      {"trailing blank counts", Value::String("tag "), Value::String("tag"), Expect::Greater},
  };
  return kCases;
}

TEST(ValueCompare, FollowsTheVariantRules) {
  for (const auto& c : cases()) {
    // In "Byte < Long", 200 is compared with 70000 by value, so the two kinds play no part and
    // classify gives Less.
    EXPECT_EQ(classify(compare(c.a, c.b)), c.expect) << c.what;
  }
}

// With Null every condition is false, so isNotEqual is not the negation of isEqual, and isLess is
// not the negation of isGreaterOrEqual.
TEST(ValueCompare, ConditionsDoNotHoldWithoutAResult) {
  const Value null = Value::Null();
  EXPECT_FALSE(isEqual(null, Value::Integer(0)));
  EXPECT_FALSE(isNotEqual(null, Value::Integer(0)));
  EXPECT_FALSE(isGreaterOrEqual(null, Value::Integer(0)));
  EXPECT_FALSE(isLess(null, Value::Integer(0)));
}

TEST(ValueCompare, ConditionHelpersAgreeWithCompare) {
  EXPECT_TRUE(isEqual(Value::Integer(59), Value::Byte(59)));
  EXPECT_TRUE(isNotEqual(Value::Double(-0.5), Value::Integer(0)));
  // Empty counts as 0, so it is not unequal to Integer 0.
  EXPECT_FALSE(isNotEqual(Value(), Value::Integer(0)));
  EXPECT_TRUE(isGreaterOrEqual(Value::Double(0.1), Value::Double(0.1)));
  // 0.0999 lies below 0.1, so the greater-or-equal condition fails.
  EXPECT_FALSE(isGreaterOrEqual(Value::Double(0.0999), Value::Double(0.1)));
}

TEST(ValueIdentity, IsStructural) {
  EXPECT_EQ(Value::Integer(1), Value::Integer(1));
  // Equality of Value itself compares kind and payload, unlike compare, where Integer 10 and
  // Double 10.0 come out Equal.
  EXPECT_NE(Value::Integer(1), Value::Long(1));  // same number, different kinds
  // Empty and Null are different kinds, so they are never identical, and compare gives no result
  // for them either.
  EXPECT_NE(Value(), Value::Null());
  EXPECT_EQ(Value::String("a"), Value::String("a"));
}

TEST(ValueKinds, ReportKindAndPayload) {
  EXPECT_EQ(Value().kind(), Value::Kind::Empty);
  // A true Boolean reports kTrue as its payload, while compare puts it level with Integer -1.
  EXPECT_EQ(Value::Bool(true).booleanValue(), kTrue);
  EXPECT_EQ(Value::Integer(-2).number(), -2.0);
  // A text holding digits stays a text, which is why "0" ranks above any number in compare.
  EXPECT_FALSE(Value::String("5").isNumber());
  EXPECT_EQ(Value::kindName(Value::Kind::Long), "Long");
}

}  // namespace
}  // namespace dd
