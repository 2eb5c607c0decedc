// The kernel's element and member lookups over what the builders filled.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "HostTestSupport.hpp"
#include "host/Grouping.hpp"
#include "host/Kernel.hpp"
#include "host/Registry.hpp"
#include "hostmodel/Variable.hpp"

namespace dd::host::test {
namespace {

// Fixture over the registry: the array `dynamic_variables` and the collection `pv` are registered,
// so references the kernel hands back can resolve item ids to these very objects.
class KernelTest : public RegistryFixture {
 protected:
  std::shared_ptr<IDDItemArray> array = registered<IDDItemArray>("dynamic_variables", 8);
  std::shared_ptr<IDDItemCollection> pv = registered<IDDItemCollection>("pv", 9);

  // An element of `array`; `id` nullopt leaves SetItemId uncalled.
  void addElement(std::int32_t index, std::optional<std::shared_ptr<IDDItemId>> id) {
    auto element = rt::New<IDDArrayElement>();
    element->Index(index);
    if (id) element->SetItemId(*id);
    array->Elements()->Add(element, 0, 0);
  }

  // Appends a member to `pv`, which must already have a member list from SetMembers. A nullopt
  // `id` leaves SetItemId uncalled, while nullptr sets the id to Nothing.
  void addMember(std::string_view name, std::optional<std::shared_ptr<IDDItemId>> id) {
    auto member = rt::New<IDDMember>();
    member->Name(name);
    if (id) member->SetItemId(*id);
    pv->Members()->Add(member);
  }

  // The name the found reference's id carries, or nothing.
  static std::optional<std::string> nameOf(const std::shared_ptr<IDDReference>& reference) {
    // A null reference means the kernel found no match, and it compares equal to a nullopt
    // expectation in the case tables.
    if (!reference) return std::nullopt;
    return reference->ItemId()->Name();
  }
};

// The lookup stops at the first element whose index equals the key. That element decides the
// result even when its id is unset or Nothing: the element with index 3 and a Nothing id hides
// "later", and the first element with index 1 hides "second one". Numeric kinds compare by value,
// so Long 1, Double 1.0 and Byte 1 all find "pv", and Double 1.5 finds nothing.
TEST_F(KernelTest, ArrayElementIsTheFirstWhoseIndexEqualsByVariantEquality) {
  array->SetElements(rt::New<IDDArrayElementList>());
  addElement(1, newId("pv", ItemKind::kCollection));
  addElement(2, std::nullopt);                         // item id never set
  addElement(3, nullptr);                              // item id set to Nothing
  addElement(3, newId("later", ItemKind::kVariable));  // never reached: the first 3 counts
  addElement(0, newId("zero", ItemKind::kVariable));
  addElement(1, newId("second one", ItemKind::kVariable));
  addElement(7, newId("unregistered", ItemKind::kVariable));

  struct Case {
    const char* label;
    Value index;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Integer", Value::Integer(1), "pv"},
      {"Long", Value::Long(1), "pv"},
      {"Double", Value::Double(1.0), "pv"},
      {"Byte", Value::Byte(1), "pv"},
      {"fraction", Value::Double(1.5), std::nullopt},
      {"String", Value::String("1"), std::nullopt},  // a text never equals a number
      {"Empty counts as 0", Value(), "zero"},
      {"Null has no result", Value::Null(), std::nullopt},
      {"id never set", Value::Integer(2), std::nullopt},
      {"id Nothing", Value::Integer(3), std::nullopt},
      {"absent", Value::Integer(9), std::nullopt},
      {"unregistered item", Value::Long(7), "unregistered"},
  };
  // The base comes through the array's own reference, which is the form a running body passes to
  // the kernel.
  const ObjectPtr base = array->Reference()->ItemArray();
  for (const Case& c : cases) {
    EXPECT_EQ(nameOf(kernel->GetArrayElement(base, c.index)), c.expected) << c.label;
  }
}

// The returned reference holds the element's id object itself, not a copy. Its Collection is
// resolved through the registry by that id's name and kind. An id whose name was never registered
// still gives a reference, but both Collection and Variable come back null.
TEST_F(KernelTest, ElementReferenceResolvesItsItemThroughTheRegistry) {
  array->SetElements(rt::New<IDDArrayElementList>());
  const auto pvId = newId("pv", ItemKind::kCollection);
  addElement(1, pvId);
  addElement(7, newId("unregistered", ItemKind::kVariable));
  const ObjectPtr base = array->Reference()->ItemArray();

  const auto element = kernel->GetArrayElement(base, Value::Integer(1));
  ASSERT_TRUE(element);
  EXPECT_EQ(element->ItemId(), pvId);  // the element's own id object
  EXPECT_EQ(element->Collection(), ObjectPtr(pv));
  // Each call builds a new reference object, so two lookups of the same element give different
  // pointers.
  EXPECT_NE(kernel->GetArrayElement(base, Value::Integer(1)), element);  // a new one each time

  const auto unregistered = kernel->GetArrayElement(base, Value::Integer(7));
  ASSERT_TRUE(unregistered);
  EXPECT_EQ(unregistered->Collection(), nullptr);
  EXPECT_EQ(unregistered->Variable(), nullptr);
}

// Every unusable base gives null, not an error: no base, a collection, an item id, or an array
// that has no element list yet.
TEST_F(KernelTest, ArrayElementNeedsAnArrayWithElementsAsBase) {
  EXPECT_EQ(kernel->GetArrayElement(array, Value::Integer(1)), nullptr);  // no element list yet
  array->SetElements(rt::New<IDDArrayElementList>());
  addElement(1, newId("pv", ItemKind::kCollection));
  EXPECT_EQ(kernel->GetArrayElement(nullptr, Value::Integer(1)), nullptr);
  EXPECT_EQ(kernel->GetArrayElement(pv, Value::Integer(1)), nullptr);
  EXPECT_EQ(kernel->GetArrayElement(newId("x", 0), Value::Integer(1)), nullptr);
  EXPECT_TRUE(kernel->GetArrayElement(array, Value::Integer(1)));
}

// Names match exactly, so case and trailing spaces count. The first match wins, which means the
// second DIGITAL_VALUE ("second") is never reached. A member whose id is Nothing or unset gives no
// result.
TEST_F(KernelTest, CollectionMemberIsTheFirstWithExactlyThatName) {
  // Registering `sensor_value` lets the found member's Variable() resolve to this object.
  const auto sensorValue = registered<IDDVariable>("sensor_value", ItemKind::kVariable);
  pv->SetMembers(rt::New<IDDMemberList>());
  addMember("DIGITAL_VALUE", newId("sensor_value", ItemKind::kVariable));
  addMember("DIGITAL_UNITS", nullptr);
  addMember("NO_ID", std::nullopt);
  addMember("DIGITAL_VALUE", newId("second", ItemKind::kVariable));

  struct Case {
    const char* name;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"DIGITAL_VALUE", "sensor_value"}, {"digital_value", std::nullopt},
      {"DIGITAL_VALUE ", std::nullopt},  {"DIGITAL_UNITS", std::nullopt},  // member points nowhere
      {"NO_ID", std::nullopt},           {"MISSING", std::nullopt},
  };
  const ObjectPtr base = pv->Reference()->Collection();
  for (const Case& c : cases) {
    EXPECT_EQ(nameOf(kernel->GetCollectionMember(base, Value::String(c.name))), c.expected)
        << c.name;
  }
  const auto member = kernel->GetCollectionMember(base, Value::String("DIGITAL_VALUE"));
  EXPECT_EQ(member->Variable(), ObjectPtr(sensorValue));
}

// The two bad inputs are handled differently. A base that is not a collection only yields null,
// but a key that is not text raises kInvalidArgument, and this includes Empty, which the array
// lookup treats as 0.
TEST_F(KernelTest, CollectionMemberNeedsACollectionAndAText) {
  pv->SetMembers(rt::New<IDDMemberList>());
  addMember("TAG", newId("tag", ItemKind::kVariable));
  EXPECT_EQ(kernel->GetCollectionMember(array, Value::String("TAG")), nullptr);
  EXPECT_EQ(kernel->GetCollectionMember(nullptr, Value::String("TAG")), nullptr);
  for (const Value& notText : {Value(), Value::Null(), Value::Integer(1)}) {
    EXPECT_EQ(errorOf([&] { kernel->GetCollectionMember(pv, notText); }), errc::kInvalidArgument)
        << Value::kindName(notText.kind());
  }
}

}  // namespace
}  // namespace dd::host::test
