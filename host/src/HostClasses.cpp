// The creatable classes of the reference host.

#include "host/HostClasses.hpp"

#include <string>
#include <utility>

#include "host/Command.hpp"
#include "host/Grouping.hpp"
#include "host/ItemId.hpp"
#include "host/Menu.hpp"
#include "host/Method.hpp"
#include "host/Relation.hpp"
#include "host/VarType.hpp"
#include "host/Variable.hpp"

namespace dd::host {
namespace {

// Registers T under its interface's class name; its objects are made with `extras` after
// the recorder, and their creation is recorded.
template <class T, class... Extras>
void addClass(rt::HostClassTable& table, const std::shared_ptr<CallRecorder>& recorder,
              Extras... extras) {
  // The factory captures the recorder and copies of the extras, so every object of the class
  // shares them. Each creation is counted when host-call counting is on, the new serial and class
  // name are recorded, and the object is handed to any active capture.
  table.add(std::string(T::kHostClass), [recorder, extras...]() -> ObjectPtr {
    if (recorder->countingHostCalls()) recorder->hostCall("new", T::kHostClass);
    auto object = std::make_shared<T>(recorder, extras...);
    recorder->recordCreation(object->serial(), object->className());
    if (HostCallCapture* capture = recorder->capture()) capture->created(T::kHostClass, object);
    return object;
  });
}

}  // namespace

// Both services are required, and a null one raises a Nothing error. Only Variable receives the
// value store, and every other class is built from the recorder alone.
std::shared_ptr<rt::HostClassTable> makeHostClasses(std::shared_ptr<CallRecorder> recorder,
                                                    std::shared_ptr<ValueStore> values) {
  if (!recorder) raiseNothing("makeHostClasses", "the call recorder");
  if (!values) raiseNothing("makeHostClasses", "the value store");
  auto table = std::make_shared<rt::HostClassTable>();
  auto& t = *table;
  // The store is moved into a read-only handle, so values is empty after this line and readValues
  // must be used instead.
  const std::shared_ptr<const ValueStore> readValues = std::move(values);

  addClass<ItemId>(t, recorder);
  addClass<ItemIdList>(t, recorder);

  addClass<Variable>(t, recorder, readValues);
  addClass<VarType>(t, recorder);
  addClass<EnumValue>(t, recorder);
  addClass<BitEnumValue>(t, recorder);
  addClass<StatusClass>(t, recorder);
  addClass<OutputStatusList>(t, recorder);
  addClass<OutputStatus>(t, recorder);
  addClass<IndexValueList>(t, recorder);

  addClass<HartCommand>(t, recorder);
  addClass<Transaction>(t, recorder);
  addClass<DataItemList>(t, recorder);
  addClass<DataItem>(t, recorder);
  addClass<ResponseCodeList>(t, recorder);
  addClass<ResponseCode>(t, recorder);

  addClass<Menu>(t, recorder);
  addClass<MenuItemList>(t, recorder);
  addClass<MenuItem>(t, recorder);
  addClass<EditDisplay>(t, recorder);

  addClass<Method>(t, recorder);
  addClass<ByteBuffer>(t, recorder);

  addClass<Relation>(t, recorder);
  addClass<RelationMemberList>(t, recorder);

  addClass<ItemArray>(t, recorder);
  addClass<ArrayElementList>(t, recorder);
  addClass<ArrayElement>(t, recorder);
  addClass<ItemCollection>(t, recorder);
  addClass<MemberList>(t, recorder);
  addClass<Member>(t, recorder);
  return table;
}

}  // namespace dd::host
