// Member names written as "NAME"_member: one String value per name, holding the name's
// text exactly, short or beyond the length a string keeps in place.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frame/MemberName.hpp"

namespace dd::plugin {
namespace {

TEST(MemberName, IsOneStringValueOfItsTextPerName) {
  struct Case {
    MemberName name;
    std::string_view text;
  };
  const Case cases[] = {
      {"TAG"_member, "TAG"},
      {"DIGITAL_UNITS"_member, "DIGITAL_UNITS"},
      {"SENSOR_SERIAL_NUMBER"_member, "SENSOR_SERIAL_NUMBER"},
      {""_member, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.name.value().isString()) << c.text;
    EXPECT_EQ(*c.name.value().text(), c.text);
  }
  EXPECT_EQ(&"SENSOR_SERIAL_NUMBER"_member.value(), &cases[2].name.value());
  EXPECT_NE(&"SENSOR_UNITS"_member.value(), &cases[2].name.value());
}

}  // namespace
}  // namespace dd::plugin
