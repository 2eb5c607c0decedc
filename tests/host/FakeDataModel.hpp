/*
 * Plays the plug-in's data model in host tests. Each Init override appends its own name to inits
 * and registers its items with the component model. Each Compute override fills in the object it
 * is handed, choosing what to set by the item name. Some computations depend on others through the
 * kernel: sensor_units reads units_code's enumeration, and read_pv's reply reaches sensor_value
 * through dynamic_variables and the pv collection. ExecuteMethodBody gives the method items their
 * behaviour through a method context, and master_reset can run its abort methods by calling
 * itself.
 */
#pragma once
// A small data model that registers and builds a handful of items through the host's
// classes and interfaces, the way the plug-in does.
//
// Variables units_code, sensor_value, sensor_units, mode, text_var; commands read_pv (1)
// and reset (42); menu root_menu; methods master_reset, cleanup, failing; unit relation
// pv_unit_relation; item array dynamic_variables; collection pv.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PassThroughDataModel.hpp"
#include "hostmodel/HostModel.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::host::test {

class FakeDataModel final : public dd::testing::PassThroughDataModel {
 public:
  /// The Init operations, in the order they were called.
  std::vector<std::string> inits;

  // Registers all five variables by name; no id list is handed to registerItem here, unlike in
  // InitCommands and InitRelations.
  void InitVariables(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    inits.emplace_back("InitVariables");
    for (auto name : {"units_code", "sensor_value", "sensor_units", "mode", "text_var"}) {
      registerItem<IDDVariable>(cm, name, ItemKind::kVariable);
    }
  }
  void InitCommands(ComponentModelPtr cm, ItemIdListPtr commands, ItemIdListPtr) override {
    inits.emplace_back("InitCommands");
    for (auto name : {"read_pv", "reset"}) {
      // Both command names are handed to registerItem together with the commands list the host
      // passed in.
      registerItem<IDDHartCommand>(cm, name, ItemKind::kCommand, commands);
    }
  }
  void InitMenus(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    inits.emplace_back("InitMenus");
    registerItem<IDDMenu>(cm, "root_menu", ItemKind::kMenu);
  }
  // Appends its name but registers nothing, so inits still shows that the host called it.
  void InitEditDisplays(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {
    inits.emplace_back("InitEditDisplays");
  }
  void InitMethods(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    inits.emplace_back("InitMethods");
    for (auto name : {"master_reset", "cleanup", "failing"}) {
      registerItem<IDDMethod>(cm, name, ItemKind::kMethod);
    }
  }
  void InitRelations(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr relations) override {
    inits.emplace_back("InitRelations");
    // Only this relation is handed the third list, the one the host passes for relations.
    registerItem<IDDRelation>(cm, "pv_unit_relation", ItemKind::kUnitRelation, relations);
  }
  void InitArrays(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    inits.emplace_back("InitArrays");
    registerItem<IDDItemArray>(cm, "dynamic_variables", ItemKind::kItemArray);
  }
  void InitCollections(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    inits.emplace_back("InitCollections");
    registerItem<IDDItemCollection>(cm, "pv", ItemKind::kCollection);
  }

  std::shared_ptr<IDDVariable> ComputeVarAttrs(KernelPtr kernel, ComponentModelPtr,
                                               std::string& name,
                                               std::shared_ptr<IDDVariable>& obj) override {
    // All changes go to the variable's own type descriptor, and the same object is returned, so
    // the host reads them back from obj.
    const auto type = obj->Type();
    if (name == "units_code") {
      // units_code gets code 4, bound 33 and the two entries 32 and 33, so its highest stored
      // value equals its bound.
      type->SetCode(4);
      type->SetEnumBound(33);
      type->SetEnumeration(32, entry(32, "degC"));
      type->SetEnumeration(33, entry(33, "degF"));
    } else if (name == "sensor_units") {
      // copies its description from the code table, through the kernel
      const auto source = use<IDDVariable>(kernel->GetVariable(id("units_code", 0)));
      // Only entry 32 is defined. It requires units_code's type to hold entry 32; with the entry
      // set above, the copied description is degC.
      type->SetEnumeration(32, entry(32, source->Type()->Enumeration(32)->Description()));
    } else if (name == "mode") {
      // mode's enumeration follows its current value: a value of 0 adds entry 0 off, and any other
      // value adds entry 1 on.
      if (isEqual(obj->Value(), Value::Integer(0))) {
        type->SetEnumeration(0, entry(0, "off"));
      } else {
        type->SetEnumeration(1, entry(1, "on"));
      }
    }
    return obj;
  }
  std::shared_ptr<IDDVariable> ComputeVarType(KernelPtr kernel, ComponentModelPtr cm,
                                              std::string& name,
                                              std::shared_ptr<IDDVariable>& obj) override {
    // The type computation reuses the attribute computation, so both paths make the same changes
    // to the descriptor.
    return ComputeVarAttrs(std::move(kernel), std::move(cm), name, obj);
  }
  Boolean ComputeVarValidity(KernelPtr, ComponentModelPtr, std::string& name,
                             std::shared_ptr<IDDVariable>& obj) override {
    // mode is valid only while its value is not 0, the same split that picks its enumeration;
    // every other variable returns the validity it already holds.
    if (name == "mode") obj->SetValid(toBoolean(isNotEqual(obj->Value(), Value::Integer(0))));
    return obj->Valid();
  }

  std::shared_ptr<IDDHartCommand> ComputeCmdAttrs(KernelPtr kernel, ComponentModelPtr cm,
                                                  std::string& name,
                                                  std::shared_ptr<IDDHartCommand>& obj) override {
    // Any name other than read_pv is treated as reset: read_pv gets number 1 and operation 0, and
    // everything else gets number 42 and operation 2.
    const bool readPv = name == "read_pv";
    obj->Number(readPv ? 1 : 42);
    obj->Operation(readPv ? 0 : 2);
    // Each command gets one transaction, numbered 0, with empty request and reply lists that only
    // read_pv fills.
    auto transaction = rt::New<IDDTransaction>();
    transaction->Number(0);
    transaction->SetRequest(rt::New<IDDDataItemList>());
    transaction->SetReply(rt::New<IDDDataItemList>());
    if (readPv) {
      // last wire item first, each in front: dynamic_variables[1].DIGITAL_VALUE, response_code
      auto chained = rt::New<IDDDataItem>();
      chained->Kind(1);
      // The id comes from kernel lookups at compute time, so dynamic_variables and pv must already
      // be registered; when a link is missing, the item id is set to nothing.
      chained->SetItemId(digitalValue(kernel, cm));
      chained->Mask(0);
      transaction->Reply()->Add(chained, 1, 0);
      auto named = rt::New<IDDDataItem>();
      named->Kind(1);
      named->SetItemId(id("response_code", 0));
      named->Mask(0);
      transaction->Reply()->Add(named, 1, 0);
    }
    // The transaction joins the list the command already carries, while the response codes get a
    // new list holding only code 0.
    obj->Transactions()->Add(transaction);
    obj->SetResponseCodes(rt::New<IDDResponseCodeList>());
    auto code = rt::New<IDDResponseCode>();
    code->Value(0);
    obj->ResponseCodes()->Add(code);
    return obj;
  }

  std::shared_ptr<IDDMenu> ComputeMenuAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                            std::shared_ptr<IDDMenu>& obj) override {
    // The menu holds a single item, sensor_value, with qualifier 0 switched on.
    obj->Label("Root");
    obj->SetItems(rt::New<IDDMenuItemList>());
    auto item = rt::New<IDDMenuItem>();
    item->SetItemId(id("sensor_value", 0));
    item->SetQualifier(0, kTrue);
    obj->Items()->Add(item, 0, 0);
    return obj;
  }
  std::shared_ptr<IDDMethod> ComputeMethodAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                                std::shared_ptr<IDDMethod>& obj) override {
    obj->Label("Reset device");
    return obj;
  }

  void ExecuteMethodBody(KernelPtr kernel, ComponentModelPtr cm, std::string& name,
                         std::shared_ptr<IDDReference>& obj, Boolean& inAbort) override {
    // The context is made from the reference and name this call received, so each nested call for
    // an abort method gets a context of its own.
    const auto context = use<IDDMethodContext>(cm->CreateMethodContext(obj, name));
    use<IDDMethodContextEx>(context);
    if (name == "master_reset") {
      // 42 is the number ComputeCmdAttrs gives the reset command.
      context->SendCommand(42);
      std::int16_t state = 0;
      context->GetAbortState(state);
      // Abort methods run only when this test of the abort state against inAbort is nonzero. Each
      // nested call passes kTrue, and once the abort methods have run, master_reset returns
      // without saving values.
      if ((state & ~inAbort) != 0) {
        const auto aborts = context->AbortMethods();
        for (std::int32_t i = 0; i < aborts->Count(); ++i) {
          // Each abort entry is first looked up among the component model's items as a method,
          // then its body runs by name with the same reference.
          use<IDDMethod>(cm->Items()->Find(aborts->Item(i))->Method());
          std::string abortName = aborts->Item(i)->Name();
          Boolean nested = kTrue;
          ExecuteMethodBody(kernel, cm, abortName, obj, nested);
        }
        return;
      }
      context->SaveValues();
    } else if (name == "cleanup") {
      // cleanup only saves values.
      context->SaveValues();
    } else if (name == "failing") {
      // SaveValues is reached only when assigning x and reading text_var as an integer both return
      // without raising.
      context->AssignInteger("x", 1);
      context->GetIntegerValue("text_var");
      context->SaveValues();
    }
  }

  std::shared_ptr<IDDRelation> ComputeUnitSpecifier(KernelPtr, ComponentModelPtr, std::string&,
                                                    std::shared_ptr<IDDRelation>& obj) override {
    // The unit relation names prime_unit as its unit and sensor_value as its only member;
    // prime_unit is not among the items this model registers.
    obj->SetUnit(id("prime_unit", 0));
    obj->SetMembers(rt::New<IDDRelationMemberList>());
    obj->Members()->Add(id("sensor_value", 0));
    return obj;
  }
  std::shared_ptr<IDDItemArray> ComputeArrayAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                                  std::shared_ptr<IDDItemArray>& obj) override {
    obj->SetElements(rt::New<IDDArrayElementList>());
    auto element = rt::New<IDDArrayElement>();
    element->Index(1);
    // Element 1 points at pv, so digitalValue can reach sensor_value through this element and the
    // pv collection's DIGITAL_VALUE member.
    element->SetItemId(id("pv", 9));
    obj->Elements()->Add(element, 0, 0);
    return obj;
  }
  std::shared_ptr<IDDItemCollection> ComputeCollectionAttrs(
      KernelPtr, ComponentModelPtr, std::string&,
      std::shared_ptr<IDDItemCollection>& obj) override {
    obj->Label("PV");
    obj->SetMembers(rt::New<IDDMemberList>());
    auto member = rt::New<IDDMember>();
    member->Name("DIGITAL_VALUE");
    member->SetItemId(id("sensor_value", 0));
    obj->Members()->Add(member);
    return obj;
  }

 private:
  // Builds one enumeration entry from a value and description, with an empty help text.
  static std::shared_ptr<IDDEnumValue> entry(std::int32_t value, std::string_view description) {
    auto e = rt::New<IDDEnumValue>();
    e->SetValue(value);
    e->SetDescription(description);
    e->SetHelp("");
    return e;
  }

  // dynamic_variables[1].DIGITAL_VALUE; a missing link writes a line and yields Nothing.
  static std::shared_ptr<IDDItemId> digitalValue(const KernelPtr& kernel,
                                                 const ComponentModelPtr& cm) {
    // Makes three kernel lookups in turn: the array by id, its element at index 1, then that
    // element's collection member named DIGITAL_VALUE. The checks below stop at the first missing
    // link, and the log message names which one.
    const auto array = use<IDDItemArray>(kernel->GetItemArray(id("dynamic_variables", 8)));
    const auto element =
        kernel->GetArrayElement(array->Reference()->ItemArray(), Value::Integer(1));
    if (!element) {
      cm->DiagnosticLog()->Write("no element 1");
      return nullptr;
    }
    const auto member =
        kernel->GetCollectionMember(element->Collection(), Value::String("DIGITAL_VALUE"));
    if (!member) {
      cm->DiagnosticLog()->Write("no member DIGITAL_VALUE");
      return nullptr;
    }
    return member->ItemId();
  }
};

}  // namespace dd::host::test
