// The item registry and the item lookups of the kernel: exact name and kind, latest
// registration wins, and lookups answer the registered object whatever its kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.hpp"
#include "host/Kernel.hpp"
#include "host/Method.hpp"
#include "host/Registry.hpp"
#include "host/Variable.hpp"

namespace dd::host::test {
namespace {

using RegistryTest = RegistryFixture;

// Four registrations share two names, "a" once as a variable and once as a method and "b" twice as
// a variable, so each case tests one part of the key.
TEST_F(RegistryTest, FindsByExactNameAndKindAndTheLatestOfTwoRegistrations) {
  const auto variableA = registered<IDDVariable>("a", ItemKind::kVariable);
  const auto methodA = registered<IDDMethod>("a", ItemKind::kMethod);
  const auto firstB = registered<IDDVariable>("b", ItemKind::kVariable);
  const auto secondB = registered<IDDVariable>("b", ItemKind::kVariable);

  struct Case {
    std::string name;
    std::int32_t kind;
    ObjectPtr expected;
  };
  const Case cases[] = {
      {"a", ItemKind::kVariable, variableA}, {"a", ItemKind::kMethod, methodA},
      {"a", ItemKind::kCommand, nullptr},    // no command of that name
      {"b", ItemKind::kVariable, secondB},   // the later registration wins
      {"A", ItemKind::kVariable, nullptr},   // case counts
      {"a ", ItemKind::kVariable, nullptr},  // so does a trailing blank
      {"", ItemKind::kVariable, nullptr},
  };
  for (const Case& c : cases) {
    // Find answers an entry or null, and the ternary turns a miss into null so both lookups are
    // checked against the same expected object.
    const auto found = registry->Find(newId(c.name, c.kind));
    EXPECT_EQ(found ? found->Variable() : nullptr, c.expected) << c.name << "/" << c.kind;
    // The kernel lookup answers the object itself, null on a miss, and must agree with the
    // registry case by case.
    EXPECT_EQ(kernel->GetVariable(newId(c.name, c.kind)), c.expected) << c.name << "/" << c.kind;
  }
  EXPECT_EQ(registry->entries().size(), 4u);  // the earlier b stays listed
  // names lists each name once per kind: the method "a" is left out, and the two "b" registrations
  // give one "b".
  EXPECT_EQ(registry->names(ItemKind::kVariable), (std::vector<std::string>{"a", "b"}));
  // The two b objects differ, so matching secondB shows the later registration wins.
  EXPECT_NE(ObjectPtr(firstB), ObjectPtr(secondB));
}

TEST_F(RegistryTest, LookupsAnswerTheObjectWhateverItsKindAndTheCastDecides) {
  const auto variable = registered<IDDVariable>("simulation_value", ItemKind::kVariable);
  const auto reference = variable->Reference();
  EXPECT_EQ(reference, variable->Reference());  // the item's own reference, kept
  EXPECT_EQ(reference->ItemId()->Name(), "simulation_value");

  // All four typed accessors of the reference give the same variable, and none of them checks the
  // item's kind.
  for (const ObjectPtr& object : {reference->Method(), reference->ItemArray(),
                                  reference->Collection(), reference->Variable()}) {
    EXPECT_EQ(object, ObjectPtr(variable));
  }
  // The check comes only when the object is used through an interface it lacks.
  EXPECT_EQ(errorOf([&] { use<IDDMethod>(reference->Method()); }), errc::kNoInterface);

  const auto id = newId("simulation_value", ItemKind::kVariable);
  for (const ObjectPtr& object : {kernel->GetMethod(id), kernel->GetItemArray(id),
                                  kernel->GetCollection(id), kernel->GetVariable(id)}) {
    EXPECT_EQ(object, ObjectPtr(variable));
  }
  // The kind stays part of the key: the same name under kMethod finds nothing, though GetMethod
  // with a variable id answers the variable.
  EXPECT_EQ(kernel->GetMethod(newId("simulation_value", ItemKind::kMethod)), nullptr);
}

TEST_F(RegistryTest, ReferencesFollowTheItemsId) {
  auto variable = rt::New<IDDVariable>();
  const auto reference = variable->Reference();
  EXPECT_EQ(reference->ItemId(), nullptr);  // no id yet
  const auto id = newId("tag", ItemKind::kVariable);
  variable->SetId(id);
  // The reference was taken before SetId and still reports the new id, so it reads the item's
  // current id.
  EXPECT_EQ(reference->ItemId(), id);
}

TEST_F(RegistryTest, BadArgumentsRaiseClearErrors) {
  auto unnamed = rt::New<IDDVariable>();
  // A null argument raises kNothing, while a present but unusable one, an unnamed item or a
  // default item id, raises kInvalidArgument.
  EXPECT_EQ(errorOf([&] { registry->Add(nullptr); }), errc::kNothing);
  EXPECT_EQ(errorOf([&] { registry->Add(unnamed->Reference()); }), errc::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { registry->Find(nullptr); }), errc::kNothing);
  EXPECT_EQ(errorOf([&] { registry->Find(rt::New<IDDItemId>()); }), errc::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { kernel->GetVariable(nullptr); }), errc::kNothing);
  EXPECT_EQ(errorOf([&] { unnamed->SetId(nullptr); }), errc::kNothing);
  // Neither failed Add left an entry behind.
  EXPECT_TRUE(registry->entries().empty());
}

}  // namespace
}  // namespace dd::host::test
