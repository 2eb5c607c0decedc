// The host's class table: every interface with a class name can be created through it, as
// the object the plug-in expects, and the creation is recorded.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "HostTestSupport.hpp"
#include "host/HostObject.hpp"
#include "hostmodel/HostModel.hpp"

namespace dd::host::test {
namespace {

// Lists the interfaces to check; check folds checkOne over every type, so a pass for all of them
// sums to kCount.
template <class... I>
struct Interfaces {
  static constexpr std::size_t kCount = sizeof...(I);

  // Checks each interface's class; answers how many passed.
  static std::size_t check(CallRecorder& recorder) { return (checkOne<I>(recorder) + ...); }

  template <class One>
  static std::size_t checkOne(CallRecorder& recorder) {
    // kHostClass must equal ZELHartTypes. followed by the host object's className, as the first
    // check below compares.
    const std::string className(One::kHostClass);
    SCOPED_TRACE(className);
    const auto before = recorder.calls().size();
    const auto object = rt::New<One>();  // raises for a missing class or a wrong object
    const auto host = std::dynamic_pointer_cast<HostObject>(object);
    // An object that is not a HostObject adds 0, so the total falls short of kCount.
    if (!host) return 0;
    EXPECT_EQ("ZELHartTypes." + std::string(host->className()), className);
    EXPECT_EQ(host->interfaceName(), One::kInterfaceName);
    // Creating the object must record exactly one call, formatted with the class name and the
    // object's serial.
    EXPECT_EQ(recorder.calls().size(), before + 1);
    EXPECT_EQ(format(recorder.calls().back()),
              "new " + std::string(host->className()) + " -> #" + std::to_string(host->serial()));
    return 1;
  }
};

// Every host interface that declares a creatable class.
// clang-format off
using Creatable = Interfaces<
    IDDItemId, IDDItemIdList,
    IDDVariable, IDDVarType, IDDEnumValue, IDDBitEnumValue, IDDStatusClass, IDDOutputStatusList,
    IDDOutputStatus, IDDIndexValueList,
    IDDHartCommand, IDDTransaction, IDDDataItemList, IDDDataItem, IDDResponseCodeList,
    IDDResponseCode,
    IDDMenu, IDDMenuItemList, IDDMenuItem, IDDEditDisplay,
    IDDMethod, IDDByteBuffer,
    IDDRelation, IDDRelationMemberList,
    IDDItemArray, IDDArrayElementList, IDDArrayElement, IDDItemCollection, IDDMemberList,
    IDDMember>;
// clang-format on

TEST(HostClasses, EveryCreatableInterfaceHasItsClassAndNothingElse) {
  auto recorder = std::make_shared<CallRecorder>();
  const auto table = makeHostClasses(recorder, std::make_shared<ValueStore>());
  // The table size must match the list, so the table holds no class beyond the creatable
  // interfaces.
  EXPECT_EQ(table->size(), Creatable::kCount);
  rt::HostClassScope scope(table);
  recorder->setEnabled(true);
  EXPECT_EQ(Creatable::check(*recorder), Creatable::kCount);
}

TEST(HostClasses, ClassesServeOnlyTheThreadThatInstalledThem) {
  auto recorder = std::make_shared<CallRecorder>();
  {
    rt::HostClassScope scope(makeHostClasses(recorder, std::make_shared<ValueStore>()));
    EXPECT_TRUE(rt::New<IDDItemId>());
    std::int32_t elsewhere = 0;
    // A thread without a scope of its own gets kClassNotRegistered even while this thread's scope
    // is live, and the last check shows the same once the scope ends.
    std::thread([&] { elsewhere = errorOf([] { rt::New<IDDItemId>(); }); }).join();
    EXPECT_EQ(elsewhere, errc::kClassNotRegistered);
  }
  EXPECT_EQ(errorOf([] { rt::New<IDDItemId>(); }), errc::kClassNotRegistered);
}

TEST(HostClasses, VariablesReadTheStoreTheyWereMadeWith) {
  auto values = std::make_shared<ValueStore>();
  rt::HostClassScope scope(makeHostClasses(std::make_shared<CallRecorder>(), values));
  auto variable = rt::New<IDDVariable>();
  auto id = rt::New<IDDItemId>();
  id->Init("version", 0);
  variable->SetId(id);
  // The store is filled after the id is set and Value still sees 3, so the variable looks up its
  // value in the store by id name each time it is asked.
  values->set("version", Value::Integer(3));
  EXPECT_EQ(variable->Value(), Value::Integer(3));
}

}  // namespace
}  // namespace dd::host::test
