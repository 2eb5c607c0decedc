// Checked casts within and outside an operation: objects of classes that hold the same
// interface at different places, met in turn, each used as itself; a class without the
// interface and Nothing raise as dd::use raises.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/CheckedCasts.hpp"
#include "hostmodel/Variable.hpp"

namespace dd::plugin {
namespace {

// An entry that notes the value it is given.
class PlainEntry : public IDDEnumValue {
 public:
  void SetValue(std::int32_t value) override { value_ = value; }
  void SetDescription(std::string_view) override {}
  std::string Description() override { return {}; }
  void SetHelp(std::string_view) override {}

  std::optional<std::int32_t> value_;
};

// The same interface further into its object: other bases and data come first.
class Ballast {
 public:
  virtual ~Ballast() = default;
  std::int64_t weight[5] = {};
};
class WideEntry : public Ballast, public PlainEntry {
 public:
  std::int64_t more[3] = {};
};

// Another interface altogether.
class NotAnEntry : public IDDVarClass {
 public:
  void Set(std::int32_t, Boolean) override {}
};

struct Step {
  ObjectPtr object;
  std::optional<std::int32_t> error;  // nothing: the object is used as an entry
};

// Each object in turn used as an entry: its own value set through the handle, or the error.
void runSteps(const std::vector<Step>& steps) {
  std::int32_t value = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(value);
    ++value;
    try {
      checkedUse<IDDEnumValue>(step.object)->SetValue(value);
      ASSERT_FALSE(step.error.has_value()) << "no error";
      EXPECT_EQ(std::dynamic_pointer_cast<PlainEntry>(step.object)->value_, value);
    } catch (const Error& e) {
      ASSERT_TRUE(step.error.has_value()) << e.what();
      EXPECT_EQ(e.number(), *step.error);
      EXPECT_EQ(e.source(), "IDDEnumValue");
    }
  }
}

std::vector<Step> mixedSteps() {
  const auto plain = [] { return Step{std::make_shared<PlainEntry>(), std::nullopt}; };
  const auto wide = [] { return Step{std::make_shared<WideEntry>(), std::nullopt}; };
  return {plain(),
          plain(),
          wide(),
          wide(),
          plain(),
          {std::make_shared<NotAnEntry>(), errc::kNoInterface},
          wide(),
          {nullptr, errc::kNothing},
          plain(),
          {std::make_shared<NotAnEntry>(), errc::kNoInterface}};
}

TEST(CheckedCasts, EachObjectIsUsedAsItselfWithinAnOperation) {
  const OperationScope operation;
  runSteps(mixedSteps());
}

TEST(CheckedCasts, EachObjectIsUsedAsItselfInNestedAndLaterOperations) {
  {
    const OperationScope outer;
    runSteps(mixedSteps());
    {
      const OperationScope nested;
      runSteps(mixedSteps());
    }
    runSteps(mixedSteps());
  }
  const OperationScope later;
  runSteps(mixedSteps());
}

TEST(CheckedCasts, EachObjectIsUsedAsItselfOutsideAnyOperation) {
  runSteps(mixedSteps());
}

TEST(CheckedCasts, AssigningKeepsNothingAndChecksTheRest) {
  const OperationScope operation;
  EXPECT_EQ(checkedAs<IDDEnumValue>(nullptr), nullptr);
  const ObjectPtr wide = std::make_shared<WideEntry>();
  EXPECT_EQ(checkedAs<IDDEnumValue>(wide).get(), dynamic_cast<IDDEnumValue*>(wide.get()));
  try {
    checkedAs<IDDEnumValue>(std::make_shared<NotAnEntry>());
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), errc::kNoInterface);
  }
}

}  // namespace
}  // namespace dd::plugin
