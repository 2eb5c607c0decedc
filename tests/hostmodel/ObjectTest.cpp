// The checked "use as interface" helpers: Nothing and wrong interfaces raise dd::Error.

#include "hostmodel/Object.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace dd {
namespace {

class IFirst : public virtual IObject {
 public:
  // IFirst is never the target of use or as in these tests, so its name is never read.
  [[maybe_unused]] static constexpr std::string_view kInterfaceName = "IFirst";
  virtual int first() = 0;
};

class ISecond : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "ISecond";
  virtual int second() = 0;
};

class OnlyFirst : public IFirst {
 public:
  int first() override { return 1; }
};

class Both : public IFirst, public ISecond {
 public:
  int first() override { return 1; }
  int second() override { return 2; }
};

TEST(UseAsInterface, CrossesBetweenInterfacesOfOneObject) {
  // The static type is IFirst, and both helpers reach ISecond sideways through the same Both
  // object.
  std::shared_ptr<IFirst> object = std::make_shared<Both>();
  EXPECT_EQ(use<ISecond>(object)->second(), 2);
  EXPECT_EQ(as<ISecond>(object)->second(), 2);
}

TEST(UseAsInterface, NothingRaisesTheNothingError) {
  std::shared_ptr<IFirst> nothing;
  try {
    use<ISecond>(nothing);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), errc::kNothing);
    // The error's source is the kInterfaceName of the interface asked for.
    EXPECT_EQ(e.source(), "ISecond");
  }
  // Unlike use, as lets a null pointer through and answers null.
  EXPECT_EQ(as<ISecond>(nothing), nullptr);  // assigning Nothing is fine
}

TEST(UseAsInterface, MissingInterfaceRaisesNoInterface) {
  std::shared_ptr<IObject> object = std::make_shared<OnlyFirst>();
  // Unary plus turns each captureless lambda into a function pointer, so use and as share one
  // loop, and both must raise kNoInterface for a present object lacking ISecond.
  for (auto attempt : {+[](const ObjectPtr& o) { use<ISecond>(o); },
                       +[](const ObjectPtr& o) { as<ISecond>(o); }}) {
    try {
      attempt(object);
      FAIL() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), errc::kNoInterface);
      EXPECT_NE(std::string(e.what()).find("ISecond"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dd
