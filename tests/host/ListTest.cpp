// The positions of list Add operations, and indexed reads of lists and buffers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.hpp"
#include "host/Command.hpp"
#include "host/Grouping.hpp"
#include "host/ItemId.hpp"
#include "host/Menu.hpp"
#include "host/Method.hpp"

namespace dd::host::test {
namespace {

// Each list kind: how to make an entry labelled n, and how to read the labels back.
struct DataItems {
  using List = IDDDataItemList;
  // The label becomes the entry's Integer constant; the label has to fit in 16 bits.
  static std::shared_ptr<IDDDataItem> entry(int label) {
    auto item = rt::New<IDDDataItem>();
    item->Constant(Value::Integer(static_cast<std::int16_t>(label)));
    return item;
  }
  static std::vector<int> labels(const std::shared_ptr<List>& list) {
    std::vector<int> out;
    // The labels are read from the concrete list's host-side entries, not through the interface,
    // so the test sees the stored order directly.
    for (const auto& e : concrete<DataItemList>(list)->entries()) {
      out.push_back(e->constant()->integerValue());
    }
    return out;
  }
};

// The label is carried as the id's name text and parsed back with stoi.
struct ItemIds {
  using List = IDDItemIdList;
  static std::shared_ptr<IDDItemId> entry(int label) {
    return newId(std::to_string(label), ItemKind::kCommand);
  }
  static std::vector<int> labels(const std::shared_ptr<List>& list) {
    std::vector<int> out;
    for (const auto& e : concrete<ItemIdList>(list)->entries()) out.push_back(std::stoi(e->name()));
    return out;
  }
};

// The label is kept in the name of the menu item's id. The itemId() accessor is dereferenced first
// and then its name is read.
struct MenuItems {
  using List = IDDMenuItemList;
  static std::shared_ptr<IDDMenuItem> entry(int label) {
    auto item = rt::New<IDDMenuItem>();
    item->SetItemId(newId(std::to_string(label), ItemKind::kVariable));
    return item;
  }
  static std::vector<int> labels(const std::shared_ptr<List>& list) {
    std::vector<int> out;
    for (const auto& e : concrete<MenuItemList>(list)->entries()) {
      out.push_back(std::stoi((*e->itemId())->name()));
    }
    return out;
  }
};

// The label is the element's index, and reading it back dereferences index().
struct ArrayElements {
  using List = IDDArrayElementList;
  static std::shared_ptr<IDDArrayElement> entry(int label) {
    auto element = rt::New<IDDArrayElement>();
    element->Index(label);
    return element;
  }
  static std::vector<int> labels(const std::shared_ptr<List>& list) {
    std::vector<int> out;
    for (const auto& e : concrete<ArrayElementList>(list)->entries()) out.push_back(*e->index());
    return out;
  }
};

// A typed test runs once for each list kind. Each kind supplies `List`, `entry` and `labels`, so a
// single body covers the Add rules for all four kinds.
template <class Kind>
class ListPositionTest : public HostClassesFixture {};

using ListKinds = ::testing::Types<DataItems, ItemIds, MenuItems, ArrayElements>;
TYPED_TEST_SUITE(ListPositionTest, ListKinds);

// Add positions are 1-based. 0 appends, n inserts before the n-th entry, and any position past the
// end appends. For example, adding 9 at position 2 to 1, 2, 3 gives 1, 9, 2, 3.
TYPED_TEST(ListPositionTest, AddPutsTheEntryWhereItsPositionSays) {
  struct Case {
    std::int32_t position;
    std::vector<int> expected;  // after adding 9 to the list 1, 2, 3
  };
  const Case cases[] = {
      {0, {1, 2, 3, 9}},   // 0 appends
      {1, {9, 1, 2, 3}},   // 1 puts it in front
      {2, {1, 9, 2, 3}},   // n inserts before the n-th
      {3, {1, 2, 9, 3}},   //
      {4, {1, 2, 3, 9}},   // one beyond the end appends
      {99, {1, 2, 3, 9}},  // far beyond the end appends
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so one case's insert never affects the next.
    auto list = rt::New<typename TypeParam::List>();
    for (int label : {1, 2, 3}) list->Add(TypeParam::entry(label), 0, 0);
    list->Add(TypeParam::entry(9), c.position, 0);
    EXPECT_EQ(TypeParam::labels(list), c.expected) << "position " << c.position;
  }
}

// Putting each entry in front, 3 then 2 then 1, leaves 1, 2, 3, because each new front entry
// pushes the earlier ones back.
TYPED_TEST(ListPositionTest, AddingLastToFirstInFrontGivesListOrder) {
  auto list = rt::New<typename TypeParam::List>();
  for (int label : {3, 2, 1}) list->Add(TypeParam::entry(label), 1, 0);
  EXPECT_EQ(TypeParam::labels(list), (std::vector<int>{1, 2, 3}));
}

// A negative position raises kOutOfRange and a null entry raises kNothing. The check on labels
// afterwards shows that neither failure added anything.
TYPED_TEST(ListPositionTest, BadAddsRaiseAndLeaveTheListAsItWas) {
  auto list = rt::New<typename TypeParam::List>();
  list->Add(TypeParam::entry(1), 0, 0);
  EXPECT_EQ(errorOf([&] { list->Add(TypeParam::entry(2), -1, 0); }), errc::kOutOfRange);
  EXPECT_EQ(errorOf([&] { list->Add(nullptr, 0, 0); }), errc::kNothing);
  EXPECT_EQ(TypeParam::labels(list), (std::vector<int>{1}));
}

class IndexedReadTest : public HostClassesFixture {};

// Item reads are 0-based, unlike Add positions: Item(2) is the third id, and Item(0) is the first
// element, whose index is 10. Count itself (3) is already outside the range.
TEST_F(IndexedReadTest, ItemAnswersInsideTheListAndRaisesOutOfRangeOutside) {
  auto ids = rt::New<IDDItemIdList>();
  auto elements = rt::New<IDDArrayElementList>();
  auto buffer = rt::New<IDDByteBuffer>();
  for (int i = 0; i < 3; ++i) {
    ids->Add(newId("id" + std::to_string(i), ItemKind::kMethod), 0, 0);
    elements->Add(ArrayElements::entry(10 + i), 0, 0);
  }
  // SetLength fills the buffer with zeros, which is why byte 2 reads 0.
  buffer->SetLength(3);
  EXPECT_EQ(ids->Count(), 3);
  EXPECT_EQ(elements->Count(), 3);
  EXPECT_EQ(buffer->Length(), 3);
  EXPECT_EQ(ids->Item(2)->Name(), "id2");
  EXPECT_EQ(elements->Item(0)->GetIndex(), 10);
  EXPECT_EQ(buffer->Item(2), 0);

  for (std::int32_t outside : {-1, 3, 1000}) {
    EXPECT_EQ(errorOf([&] { ids->Item(outside); }), errc::kOutOfRange) << outside;
    EXPECT_EQ(errorOf([&] { elements->Item(outside); }), errc::kOutOfRange) << outside;
    EXPECT_EQ(errorOf([&] { buffer->Item(outside); }), errc::kOutOfRange) << outside;
  }
}

// SetLength drops any earlier contents: the 0x7F written before the buffer is resized to 3 is
// gone. A negative length is out of range, and so is a setByte at the current length.
TEST_F(IndexedReadTest, ByteBufferIsResizedToZerosAndTakesHostSideBytes) {
  auto buffer = rt::New<IDDByteBuffer>();
  EXPECT_EQ(buffer->Length(), 0);
  buffer->SetLength(2);
  concrete<ByteBuffer>(buffer)->setByte(1, 0x7F);
  EXPECT_EQ(buffer->Item(1), 0x7F);
  buffer->SetLength(3);  // sizing again starts from zeros
  EXPECT_EQ(concrete<ByteBuffer>(buffer)->bytes(), (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(errorOf([&] { buffer->SetLength(-1); }), errc::kOutOfRange);
  EXPECT_EQ(errorOf([&] { concrete<ByteBuffer>(buffer)->setByte(3, 1); }), errc::kOutOfRange);
}

// GetIndex fails with kFailed when no index was set. Index accepts any 32-bit value, but GetIndex
// raises kOutOfRange once the value leaves the 16-bit range: -32768 is the lowest it allows, and
// 40000 is above 32767.
TEST_F(IndexedReadTest, ElementIndexMustExistAndFitSixteenBits) {
  auto element = rt::New<IDDArrayElement>();
  EXPECT_EQ(errorOf([&] { element->GetIndex(); }), errc::kFailed);
  element->Index(-32768);
  EXPECT_EQ(element->GetIndex(), -32768);
  element->Index(40000);
  EXPECT_EQ(errorOf([&] { element->GetIndex(); }), errc::kOutOfRange);
}

}  // namespace
}  // namespace dd::host::test
