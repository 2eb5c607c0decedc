// The collection the runtime hands out: order, keys, 1-based indices and their errors.

#include <gtest/gtest.h>

#include "TestSupport.hpp"
#include "runtime/Services.hpp"

namespace dd::rt {
namespace {

using test::raised;

// Each call answers a new, empty collection: items added to one never show in another, and two
// calls never answer the same object.
TEST(Collection, StartsEmptyEachTime) {
  const auto first = newCollection();
  EXPECT_EQ(first->Count(), 0);
  first->Add(Value::Long(1), "");
  EXPECT_EQ(newCollection()->Count(), 0);
  EXPECT_NE(newCollection(), newCollection());
}

// Indices start at 1, and Remove shifts later items down, so a key still finds its item after an
// earlier one is gone.
TEST(Collection, KeepsItemsInOrderFromIndexOne) {
  const auto items = newCollection();
  items->Add(Value::String("a"), "");
  items->Add(Value::Long(2), "two");
  items->Add(Value::Bool(true), "");
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->Item(1), Value::String("a"));
  EXPECT_EQ(items->Item(2), Value::Long(2));
  EXPECT_EQ(items->Item(3), Value::Bool(true));
  EXPECT_EQ(items->ItemByKey("two"), Value::Long(2));

  items->Remove(1);
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Item(1), Value::Long(2));
  EXPECT_EQ(items->ItemByKey("two"), Value::Long(2));
  items->Remove(1);
  // Once its item is removed, a key lookup fails with kInvalidArgument, not kOutOfRange.
  EXPECT_EQ(raised([&] { items->ItemByKey("two"); }).number(), errc::kInvalidArgument);
  items->Add(Value::Long(22), "two");  // a removed key is free again
  EXPECT_EQ(items->ItemByKey("two"), Value::Long(22));
}

// A duplicate key is refused and leaves the count unchanged. An empty key means no key, so several
// keyless items coexist, and "" never finds one. Lookup is exact in both case and whitespace.
TEST(Collection, KeysAreUniqueAndExact) {
  const auto items = newCollection();
  items->Add(Value::Long(1), "key");
  EXPECT_EQ(raised([&] { items->Add(Value::Long(2), "key"); }).number(), errc::kInvalidArgument);
  EXPECT_EQ(items->Count(), 1);
  items->Add(Value::Long(3), "");  // items without a key do not clash
  items->Add(Value::Long(4), "");
  EXPECT_EQ(items->Count(), 3);
  for (const char* missing : {"Key", "key ", "", "other"}) {
    EXPECT_EQ(raised([&] { items->ItemByKey(missing); }).number(), errc::kInvalidArgument)
        << missing;
  }
}

// Index 1 of an empty collection is already out of range. With two items, 0, negative values,
// Count()+1 and both int32 extremes fail with kOutOfRange for Item and for Remove alike, and no
// failed Remove changes the count.
TEST(Collection, IndicesOutsideAreOutOfRange) {
  const auto items = newCollection();
  EXPECT_EQ(raised([&] { items->Item(1); }).number(), errc::kOutOfRange);
  items->Add(Value::Long(1), "");
  items->Add(Value::Long(2), "");
  for (const std::int32_t index : {0, -1, 3, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(raised([&] { items->Item(index); }).number(), errc::kOutOfRange) << index;
    EXPECT_EQ(raised([&] { items->Remove(index); }).number(), errc::kOutOfRange) << index;
  }
  EXPECT_EQ(items->Count(), 2);
}

}  // namespace
}  // namespace dd::rt
