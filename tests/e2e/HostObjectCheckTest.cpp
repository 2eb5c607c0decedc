// Every object the host creates for the component is checked, also when objects of the
// right class came before it in the same operation: a wrong one among right ones ends the
// operation with the host-visible error, and the host builds again afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "LoadedComponent.hpp"
#include "host/HostClasses.hpp"
#include "hostmodel/Error.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::testing {
namespace {

struct WrongAmidRightCase {
  std::string_view label;
  std::string_view hostClass;  // the class whose objects the host hands out
  std::string_view item;       // an item whose build creates several of them
  int rightOnes;               // objects of the right class before the wrong one
  std::string_view interface;  // the interface the component asks of them
};

void PrintTo(const WrongAmidRightCase& c, std::ostream* out) {
  *out << c.label;
}

// clang-format off
const WrongAmidRightCase kWrongAmidRightCases[] = {
    {"EnumValue", "ZELHartTypes.DDEnumValue", "units_code", 3, "IDDEnumValue"},
    {"BitEnumValue", "ZELHartTypes.DDBitEnumValue", "device_status", 2, "IDDBitEnumValue"},
    {"DataItem", "ZELHartTypes.DDDataItem", "read_pv", 2, "IDDDataItem"},
    {"ResponseCode", "ZELHartTypes.DDResponseCode", "read_pv", 1, "IDDResponseCode"},
    {"ItemId", "ZELHartTypes.DDItemId", "read_pv", 2, "IDDItemId"},
    {"MenuItem", "ZELHartTypes.DDMenuItem", "root_menu", 1, "IDDMenuItem"},
    {"ArrayElement", "ZELHartTypes.DDArrayElement", "variable_array", 5, "IDDArrayElement"},
    {"Member", "ZELHartTypes.DDMember", "pv", 1, "IDDMember"},
};
// clang-format on

class WrongAmidRightTest : public PreparedComponentTest,
                           public ::testing::WithParamInterface<WrongAmidRightCase> {};

TEST_P(WrongAmidRightTest, EndsTheOperationAndTheNextBuildSucceeds) {
  const WrongAmidRightCase& c = GetParam();
  auto classes = host::makeHostClasses(std::make_shared<host::CallRecorder>(),
                                       std::make_shared<host::ValueStore>());
  const rt::ObjectFactory right = *classes->find(c.hostClass);
  // The wrong object is of another host class: an item id, or an entry where item ids are
  // asked for.
  const std::string_view wrongClass =
      c.interface == "IDDItemId" ? "ZELHartTypes.DDEnumValue" : "ZELHartTypes.DDItemId";
  const rt::ObjectFactory wrong = *classes->find(wrongClass);
  int handedOut = 0;
  bool sabotage = true;
  classes->add(std::string(c.hostClass), [&]() -> ObjectPtr {
    return sabotage && handedOut++ == c.rightOnes ? wrong() : right();
  });
  const rt::HostClassScope scope(classes);

  std::optional<Error> error;
  try {
    host().buildAny(c.item);
  } catch (const Error& e) {
    error = e;
  }
  ASSERT_TRUE(error.has_value()) << "no error after " << handedOut << " objects";
  EXPECT_EQ(handedOut, c.rightOnes + 1) << "the wrong object ends the operation";
  EXPECT_EQ(error->number(), errc::kNoInterface) << error->what();
  EXPECT_EQ(error->source(), c.interface);

  sabotage = false;
  EXPECT_NO_THROW(host().buildAny(c.item));
}

INSTANTIATE_TEST_SUITE_P(Classes, WrongAmidRightTest, ::testing::ValuesIn(kWrongAmidRightCases),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace dd::testing
