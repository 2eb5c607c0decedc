// Item objects driven through their interfaces as the plug-in drives them, read back through
// the host's accessors.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "HostTestSupport.hpp"
#include "host/Command.hpp"
#include "host/Grouping.hpp"
#include "host/Menu.hpp"
#include "host/Method.hpp"
#include "host/Relation.hpp"
#include "host/VarType.hpp"
#include "host/Variable.hpp"

namespace dd::host::test {
namespace {

// Each test runs with the fixture's host classes installed on its thread.
class ItemObjectTest : public HostClassesFixture {};

// Builds an enumeration entry with an empty help text through the installed host classes.
std::shared_ptr<IDDEnumValue> newEntry(std::int32_t value, std::string_view description) {
  auto entry = rt::New<IDDEnumValue>();
  entry->SetValue(value);
  entry->SetDescription(description);
  entry->SetHelp("");
  return entry;
}

TEST_F(ItemObjectTest, EnumerationsAreStoredUnderTheirValueAndReplacedInPlace) {
  auto type = rt::New<IDDVarType>();
  type->SetEnumBound(248);
  type->SetEnumeration(248, newEntry(248, "first 248"));
  type->SetEnumeration(247, newEntry(247, "247"));
  type->SetEnumeration(0, newEntry(0, "zero"));
  // Storing 248 again replaces the first entry where it stands, so three entries remain, in
  // first-storing order 248, 247, 0.
  type->SetEnumeration(248, newEntry(248, "second 248"));

  const auto& entries = concrete<VarType>(type)->enumerations();
  ASSERT_EQ(entries.size(), 3u);
  std::vector<std::int32_t> order;
  for (const auto& e : entries) order.push_back(e.value);
  EXPECT_EQ(order, (std::vector<std::int32_t>{248, 247, 0}));  // first storing, not ascending
  EXPECT_EQ(type->Enumeration(248)->Description(), "second 248");
  EXPECT_EQ(type->Enumeration(0)->Description(), "zero");
  // A value never stored reads as nullptr, and storing nothing raises kNothing instead of clearing
  // an entry.
  EXPECT_EQ(type->Enumeration(5), nullptr);
  EXPECT_EQ(concrete<VarType>(type)->enumBound(), 248);
  EXPECT_EQ(errorOf([&] { type->SetEnumeration(1, nullptr); }), errc::kNothing);
}

TEST_F(ItemObjectTest, BitEntriesAreStoredUnderTheirMaskWithTheirStatusClass) {
  auto type = rt::New<IDDVarType>();
  auto bit = rt::New<IDDBitEnumValue>();
  bit->SetValue(0x40);
  bit->SetDescription("Configuration changed");
  bit->SetActions(nullptr);
  bit->SetClass(nullptr);
  bit->SetStatusClass(rt::New<IDDStatusClass>());
  bit->StatusClass()->SetOutputStatus(rt::New<IDDOutputStatusList>());
  // Only status flag 13 is switched on; flags never set read as nullopt, as flag 5 does below.
  bit->StatusClass()->Set(13, kTrue);
  auto record = rt::New<IDDOutputStatus>();
  record->SetKind(2);
  record->SetFlag(0, kFalse);
  // The output status record holds flags 0 and 1; setting flag 2 raises kOutOfRange.
  record->SetFlag(1, kTrue);
  bit->StatusClass()->OutputStatus()->Add(record);
  type->SetBitEnumBound(0x80);
  type->SetBitEnumeration(0x40, bit);
  type->SetBitEnumeration(0x80, rt::New<IDDBitEnumValue>());
  type->SetBitEnumeration(0x40, bit);  // again: same place

  const auto host = concrete<VarType>(type);
  // Two masks remain, 0x40 and 0x80, with 0x40 first because it was stored first.
  ASSERT_EQ(host->bitEnumerations().size(), 2u);
  EXPECT_EQ(host->bitEnumerations()[0].mask, 0x40);
  const auto stored = host->bitEnumeration(0x40);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->description(), "Configuration changed");
  // Help was never set on the bit entry, so it reads nullopt rather than an empty text.
  EXPECT_EQ(stored->help(), std::nullopt);
  const auto& statusClass = stored->statusClass();
  ASSERT_TRUE(statusClass);
  EXPECT_EQ(statusClass->flags().on(), (std::vector<std::int32_t>{13}));
  EXPECT_EQ(statusClass->flag(5), std::nullopt);
  ASSERT_EQ(statusClass->outputStatus()->entries().size(), 1u);
  const auto& output = statusClass->outputStatus()->entries()[0];
  EXPECT_EQ(output->kind(), 2);
  EXPECT_EQ(output->flag(0), false);
  EXPECT_EQ(output->flag(1), true);
  EXPECT_EQ(errorOf([&] { record->SetFlag(2, kTrue); }), errc::kOutOfRange);
}

TEST_F(ItemObjectTest, TypeAttributesReadAsNothingUntilSet) {
  auto type = rt::New<IDDVarType>();
  const auto host = concrete<VarType>(type);
  // Each attribute reads nullopt until it is set, so the size of 0 set below stays distinct from
  // having no size.
  EXPECT_EQ(host->code(), std::nullopt);
  EXPECT_EQ(host->size(), std::nullopt);  // a FLOAT never gets one
  EXPECT_EQ(host->rangeCount(), std::nullopt);
  EXPECT_EQ(host->minValue(0), std::nullopt);

  type->SetCode(3);
  type->SetSize(0);
  type->SetScalingFactor(Value::Integer(1));
  type->SetDisplayFormat("%G");
  type->SetDisplayFormat("6.2f");  // a later format replaces the default
  // Range 1 gets only a minimum, so its maximum reads nullopt; range 2 gets both, set in either
  // order and with different value kinds.
  type->SetRangeCount(2);
  type->SetMinValue(1, Value::Integer(0));
  type->SetMaxValue(2, Value::Long(16777215));
  type->SetMinValue(2, Value::Double(-9999.9));
  EXPECT_EQ(host->size(), 0);
  EXPECT_EQ(host->displayFormat(), "6.2f");
  EXPECT_EQ(host->editFormat(), std::nullopt);
  EXPECT_EQ(host->rangeCount(), 2);
  EXPECT_EQ(host->minValue(1), Value::Integer(0));
  EXPECT_EQ(host->maxValue(1), std::nullopt);
  EXPECT_EQ(host->minValue(2), Value::Double(-9999.9));
  EXPECT_EQ(host->maxValue(2), Value::Long(16777215));
  // A negative range index raises kOutOfRange.
  EXPECT_EQ(errorOf([&] { type->SetMinValue(-1, Value::Integer(0)); }), errc::kOutOfRange);
}

TEST_F(ItemObjectTest, IndexTypeKeepsItsArrayAndValues) {
  auto type = rt::New<IDDVarType>();
  auto array = rt::New<IDDItemArray>();
  type->SetIndexedArray(array);
  type->SetIndexValues(rt::New<IDDIndexValueList>());
  type->IndexValues()->Add(Value::Integer(2));
  type->IndexValues()->Add(Value::Integer(18));
  // The indexed array comes back as the same object, and the index values keep their adding order,
  // 2 then 18.
  EXPECT_EQ(type->IndexedArray(), ObjectPtr(array));
  EXPECT_EQ(concrete<VarType>(type)->indexValues()->entries(),
            (std::vector<Value>{Value::Integer(2), Value::Integer(18)}));
}

TEST_F(ItemObjectTest, VariableFlagsTellNeverTouchedFromCleared) {
  auto variable = rt::New<IDDVariable>();
  const auto host = concrete<Variable>(variable);
  // Before any set, handling and class flags read nullopt, which differs from a flag set to false.
  EXPECT_EQ(host->handling(Variable::kRead), std::nullopt);
  EXPECT_EQ(host->varClass()->flag(12), std::nullopt);

  variable->SetHandling(0, kFalse);
  variable->SetHandling(1, kFalse);
  // The last set wins, so handling flag 1 ends true while flag 0 stays false; the checks below
  // read flag 1 as kRead and flag 0 as kWrite.
  variable->SetHandling(1, kTrue);
  for (std::int32_t i = 0; i < 13; ++i) variable->Class()->Set(i, kFalse);
  variable->Class()->Set(12, kTrue);
  // Class flags 12 and 10 are switched on in that order, but on() lists them ascending, 10 then
  // 12.
  variable->Class()->Set(10, kTrue);

  EXPECT_EQ(host->handling(Variable::kRead), true);
  EXPECT_EQ(host->handling(Variable::kWrite), false);
  EXPECT_EQ(host->varClass()->flags().on(), (std::vector<std::int32_t>{10, 12}));
  EXPECT_EQ(host->varClass()->flag(0), false);
  EXPECT_EQ(errorOf([&] { variable->SetHandling(2, kTrue); }), errc::kOutOfRange);
  // Class flags run from 0 to 12 and handling flags from 0 to 1; any index outside these raises
  // kOutOfRange.
  EXPECT_EQ(errorOf([&] { variable->Class()->Set(13, kTrue); }), errc::kOutOfRange);
  EXPECT_EQ(errorOf([&] { variable->Class()->Set(-1, kTrue); }), errc::kOutOfRange);
}

TEST_F(ItemObjectTest, VariableKeepsWhatWasSetLastAndReadsItsValueFromTheStore) {
  auto variable = rt::New<IDDVariable>();
  const auto host = concrete<Variable>(variable);
  const auto original = variable->Type();
  // The variable starts with its own type descriptor, is valid, and reads Empty until it has an id
  // to look up.
  ASSERT_TRUE(original);                   // a descriptor comes with the variable
  EXPECT_TRUE(isTrue(variable->Valid()));  // the host's default
  EXPECT_EQ(variable->Value(), Value());   // no id yet: Empty

  variable->SetId(newId("sensor_value", ItemKind::kVariable));
  // The label is kept exactly as given, separators included.
  variable->Label("PV|de|HW");
  variable->ConstantUnit("s");
  variable->SetValid(kFalse);
  variable->SetType(rt::New<IDDVarType>());
  values->set("sensor_value", Value::Double(7.25));

  EXPECT_EQ(host->label(), "PV|de|HW");
  EXPECT_EQ(host->help(), std::nullopt);
  EXPECT_EQ(host->constantUnit(), "s");
  EXPECT_EQ(variable->Valid(), kFalse);
  // SetType replaces the descriptor the variable came with.
  EXPECT_NE(variable->Type(), original);
  EXPECT_EQ(variable->Value(), Value::Double(7.25));
  values->set("sensor_value", Value::Null());
  EXPECT_EQ(variable->Value(), Value::Null());  // read anew on every call
}

TEST_F(ItemObjectTest, ItemIdsRememberWhetherTheyWereSetToNothing) {
  auto item = rt::New<IDDDataItem>();
  auto element = rt::New<IDDArrayElement>();
  auto member = rt::New<IDDMember>();
  auto relation = rt::New<IDDRelation>();
  // An id never set has no value at all, while setting nothing stores a null pointer, so the
  // optional tells the two cases apart.
  EXPECT_FALSE(concrete<DataItem>(item)->itemId().has_value());
  EXPECT_FALSE(concrete<ArrayElement>(element)->itemId().has_value());
  EXPECT_FALSE(concrete<Member>(member)->itemId().has_value());
  EXPECT_FALSE(concrete<Relation>(relation)->unit().has_value());

  item->SetItemId(nullptr);
  element->SetItemId(nullptr);
  member->SetItemId(nullptr);
  relation->SetUnit(nullptr);
  ASSERT_TRUE(concrete<DataItem>(item)->itemId().has_value());
  EXPECT_EQ(*concrete<DataItem>(item)->itemId(), nullptr);
  ASSERT_TRUE(concrete<ArrayElement>(element)->itemId().has_value());
  EXPECT_EQ(*concrete<ArrayElement>(element)->itemId(), nullptr);
  ASSERT_TRUE(concrete<Member>(member)->itemId().has_value());
  ASSERT_TRUE(concrete<Relation>(relation)->unit().has_value());
}

TEST_F(ItemObjectTest, DataItemFlagsStartOffAndOnlyRiseWhenSwitched) {
  auto item = rt::New<IDDDataItem>();
  const auto host = concrete<DataItem>(item);
  item->Kind(1);
  item->Mask(0);
  // Both flags start false; switching InfoFlag on leaves indexFlag unchanged, and the constant
  // reads nullopt because it was never set.
  EXPECT_FALSE(host->infoFlag());
  EXPECT_FALSE(host->indexFlag());
  item->InfoFlag(kTrue);
  EXPECT_TRUE(host->infoFlag());
  EXPECT_FALSE(host->indexFlag());
  EXPECT_EQ(host->kind(), 1);
  EXPECT_EQ(host->constant(), std::nullopt);
}

TEST_F(ItemObjectTest, CommandKeepsItsTransactionListAndReplacesItsResponseCodes) {
  auto command = rt::New<IDDHartCommand>();
  const auto host = concrete<HartCommand>(command);
  // The transaction list exists from creation and each call returns the same list, while the
  // response codes read nullptr until set.
  const auto transactions = command->Transactions();
  EXPECT_EQ(command->Transactions(), transactions);
  EXPECT_EQ(command->ResponseCodes(), nullptr);

  auto transaction = rt::New<IDDTransaction>();
  transaction->Number(0);
  transaction->SetRequest(rt::New<IDDDataItemList>());
  transaction->SetReply(rt::New<IDDDataItemList>());
  transaction->Reply()->Add(rt::New<IDDDataItem>(), 1, 0);
  transactions->Add(transaction);
  command->SetResponseCodes(rt::New<IDDResponseCodeList>());
  command->ResponseCodes()->Add(rt::New<IDDResponseCode>());
  const auto first = command->ResponseCodes();
  // Setting a new response code list replaces the first, so the code added earlier no longer
  // appears in the host's view.
  command->SetResponseCodes(rt::New<IDDResponseCodeList>());

  ASSERT_EQ(host->transactions()->entries().size(), 1u);
  EXPECT_EQ(host->transactions()->entries()[0]->number(), 0);
  EXPECT_TRUE(host->transactions()->entries()[0]->request()->entries().empty());
  EXPECT_EQ(host->transactions()->entries()[0]->reply()->entries().size(), 1u);
  EXPECT_NE(command->ResponseCodes(), first);
  EXPECT_TRUE(host->responseCodes()->entries().empty());
}

TEST_F(ItemObjectTest, SetListOperationsReplaceTheList) {
  auto menu = rt::New<IDDMenu>();
  auto array = rt::New<IDDItemArray>();
  auto collection = rt::New<IDDItemCollection>();
  auto relation = rt::New<IDDRelation>();
  // A menu has no items list and no label until they are set.
  EXPECT_EQ(menu->Items(), nullptr);
  EXPECT_EQ(concrete<Menu>(menu)->label(), std::nullopt);

  // Each pass sets a fresh list and adds one entry, so after two passes each object holds one
  // entry, not two.
  for (int build = 0; build < 2; ++build) {
    menu->SetItems(rt::New<IDDMenuItemList>());
    menu->Items()->Add(rt::New<IDDMenuItem>(), 0, 0);
    array->SetElements(rt::New<IDDArrayElementList>());
    array->Elements()->Add(rt::New<IDDArrayElement>(), 0, 0);
    collection->SetMembers(rt::New<IDDMemberList>());
    collection->Members()->Add(rt::New<IDDMember>());
    relation->SetMembers(rt::New<IDDRelationMemberList>());
    relation->Members()->Add(newId("zeroPointCH1", ItemKind::kVariable));
  }
  EXPECT_EQ(concrete<Menu>(menu)->items()->entries().size(), 1u);
  EXPECT_EQ(concrete<ItemArray>(array)->elements()->entries().size(), 1u);
  EXPECT_EQ(concrete<ItemCollection>(collection)->members()->entries().size(), 1u);
  EXPECT_EQ(concrete<Relation>(relation)->members()->entries().size(), 1u);
}

TEST_F(ItemObjectTest, MenuItemQualifiersAndMethodClassFlags) {
  auto entry = rt::New<IDDMenuItem>();
  entry->SetQualifier(MenuItem::kDisplayValue, kTrue);
  entry->SetQualifier(MenuItem::kReadOnly, kTrue);
  // The two qualifiers switched on read as indices 0 and 1.
  EXPECT_EQ(concrete<MenuItem>(entry)->qualifiers().on(), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(errorOf([&] { entry->SetQualifier(-1, kTrue); }), errc::kOutOfRange);

  auto method = rt::New<IDDMethod>();
  const auto host = concrete<Method>(method);
  EXPECT_TRUE(isTrue(method->Valid()));  // the host's default
  // Method class flags run from 0 to 10, so index 11 raises kOutOfRange; like a variable, the
  // method starts valid.
  for (std::int32_t i = 0; i < 11; ++i) method->Class()->Set(i, kFalse);
  method->Class()->Set(5, kTrue);
  method->SetValid(kFalse);
  EXPECT_EQ(host->methodClass()->flags().on(), (std::vector<std::int32_t>{5}));
  EXPECT_FALSE(host->valid());
  EXPECT_EQ(errorOf([&] { method->Class()->Set(11, kTrue); }), errc::kOutOfRange);
}

TEST_F(ItemObjectTest, ObjectsOfOtherCodeAreRefusedWithAClearError) {
  class ForeignId final : public IDDItemId {
   public:
    void Init(std::string_view, std::int32_t) override {}
    std::int32_t GetKind() override { return 0; }
    std::string Name() override { return "x"; }
  };
  auto item = rt::New<IDDDataItem>();
  // An item id made outside the host classes is refused with kNoInterface, and the data item's id
  // stays unset.
  EXPECT_EQ(errorOf([&] { item->SetItemId(std::make_shared<ForeignId>()); }), errc::kNoInterface);
  EXPECT_FALSE(concrete<DataItem>(item)->itemId().has_value());
}

TEST_F(ItemObjectTest, UninitialisedIdsRaiseWhenRead) {
  auto id = rt::New<IDDItemId>();
  // Name and GetKind raise kFailed before Init; a second Init is accepted and replaces the kind.
  EXPECT_EQ(errorOf([&] { id->Name(); }), errc::kFailed);
  EXPECT_EQ(errorOf([&] { id->GetKind(); }), errc::kFailed);
  id->Init("tag", ItemKind::kVariable);
  id->Init("tag", ItemKind::kMenu);  // a second Init replaces the first
  EXPECT_EQ(id->GetKind(), ItemKind::kMenu);
}

}  // namespace
}  // namespace dd::host::test
