// Name dispatch through the loaded component: exact names only, and the operations without
// items hand back the object they were given.

#include <gtest/gtest.h>

#include <string>

#include "LoadedComponent.hpp"
#include "host/Grouping.hpp"
#include "hostmodel/DataModel.hpp"

namespace dd::testing {
namespace {

// Names that match no item of their kind, whatever their likeness to one.
class UnknownNameTest : public LoadedComponentTest,
                        public ::testing::WithParamInterface<std::string> {};

// Each parameter misses the one array name that builds: by case, by a leading or trailing space,
// by a dropped letter, by being empty, or by being another item's name. ComputeArrayAttrs must
// match names exactly, so every variant has to leave the array untouched and build nothing.
TEST_P(UnknownNameTest, LeavesTheObjectAsItWas) {
  std::string name = GetParam();
  std::shared_ptr<IDDItemArray> array = host().itemArray("dynamic_variables");
  // before is a second handle to the same array, so both the returned pointer and the in/out
  // argument can be compared against it after the call.
  auto before = array;
  // Recording starts only now, so calls made while the host was set up are not counted. An empty
  // call list then shows that the unknown name itself reached no host object.
  host().recorder().setEnabled(true);
  auto result = host().dataModel()->ComputeArrayAttrs(host().kernel(), host().componentModel(),
                                                      name, array);
  EXPECT_EQ(result, before);
  EXPECT_EQ(array, before);
  // The array is read again through host(), so this checks the host's own copy and not just the
  // local pointer. Its elements() stays empty when nothing was built.
  EXPECT_FALSE(host().itemArray("dynamic_variables")->elements()) << "nothing was built";
  EXPECT_TRUE(host().recorder().calls().empty()) << "no host object was called";
}

INSTANTIATE_TEST_SUITE_P(Names, UnknownNameTest,
                         ::testing::Values("Dynamic_variables", "dynamic_variables ",
                                           " dynamic_variables", "dynamic_variable", "",
                                           "DYNAMIC_VARIABLES", "pv", "tag"));

// This is the counterpart to UnknownNameTest: the exact name returns the same array and fills it,
// with two entries.
TEST_F(LoadedComponentTest, TheExactNameBuilds) {
  std::string name = "dynamic_variables";
  std::shared_ptr<IDDItemArray> array = host().itemArray(name);
  auto result = host().dataModel()->ComputeArrayAttrs(host().kernel(), host().componentModel(),
                                                      name, array);
  EXPECT_EQ(result, array);
  ASSERT_TRUE(host().itemArray(name)->elements());
  EXPECT_EQ(host().itemArray(name)->elements()->entries().size(), 2u);
}

TEST_F(LoadedComponentTest, OperationsWithoutItemsReturnTheObjectGiven) {
  auto& model = *host().dataModel();
  // The names include real item names ("pv", "tag") as well as meaningless and empty ones. These
  // three operations must answer the same way whatever the name.
  for (std::string name : {"pv", "tag", "anything", ""}) {
    auto display = rt::New<IDDEditDisplay>();
    auto given = display;
    EXPECT_EQ(model.ComputeEditDisplayAttrs(host().kernel(), host().componentModel(), name, display), given);
    std::shared_ptr<IDDRefreshRelation> refresh;  // any object, Nothing included
    // refresh starts out null, so returning the given object and returning nullptr are the same
    // result here.
    EXPECT_EQ(model.ComputeRefreshSpecifier(host().kernel(), host().componentModel(), name, refresh),
              nullptr);
    std::shared_ptr<IDDWriteAsOneRelation> writeAsOne;
    EXPECT_EQ(model.ComputeWriteAsOneSpecifier(host().kernel(), host().componentModel(), name,
                                               writeAsOne),
              nullptr);
  }
}

// For a name the model does not know, validity is read from the object passed in. Flipping
// SetValid between kFalse and kTrue flips the answer, which shows the result is not a fixed value.
TEST_F(LoadedComponentTest, ValidityOfAnUnknownNameIsTheObjectsOwn) {
  auto& model = *host().dataModel();
  std::string name = "no_such_variable";
  std::shared_ptr<IDDVariable> variable = host().variable("tag");
  variable->SetValid(kFalse);
  EXPECT_EQ(model.ComputeVarValidity(host().kernel(), host().componentModel(), name, variable), kFalse);
  variable->SetValid(kTrue);
  EXPECT_EQ(model.ComputeVarValidity(host().kernel(), host().componentModel(), name, variable), kTrue);

  // Methods follow the same rule; only the kFalse case is checked.
  std::shared_ptr<IDDMethod> method = host().method("perform_master_reset");
  method->SetValid(kFalse);
  EXPECT_EQ(model.ComputeMethodValidity(host().kernel(), host().componentModel(), name, method), kFalse);
}

// Each call builds a fresh collection. The two results are distinct objects, and adding to one
// changes neither the other nor the result of a later call.
TEST_F(LoadedComponentTest, CompilerAttributesAreANewEmptyCollectionEachTime) {
  auto first = host().dataModel()->GetCompilerAttrs();
  auto second = host().dataModel()->GetCompilerAttrs();
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Count(), 0);
  first->Add(Value::Integer(1), "");
  EXPECT_EQ(second->Count(), 0);
  EXPECT_EQ(host().dataModel()->GetCompilerAttrs()->Count(), 0);
}

TEST_F(LoadedComponentTest, UnknownMethodBodyRunsNothing) {
  // The trailing space makes the name miss the method, while object is that very method's
  // reference. The body must not run for a near-miss name, even when it is given the right object.
  std::string name = "StopSimulation ";
  std::shared_ptr<IDDReference> object = host().method("StopSimulation")->Reference();
  Boolean inAbort = kFalse;
  // Recording starts after the reference is fetched, so the setup calls are excluded from the
  // empty-list check.
  host().recorder().setEnabled(true);
  host().dataModel()->ExecuteMethodBody(host().kernel(), host().componentModel(), name, object,
                                        inAbort);
  EXPECT_TRUE(host().recorder().calls().empty()) << "no host object was called";
}

}  // namespace
}  // namespace dd::testing
