// The inspector's menu tree over a data model whose menus open each other: the loop ends
// where a menu is already open above, entries show the labels their items are built with,
// and a target that is not registered says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "MenuTree.hpp"
#include "host/ReferenceHost.hpp"
#include "hostmodel/HostModel.hpp"
#include "runtime/HostClasses.hpp"

namespace ddinspect {
namespace {

using namespace dd;

// Menus "top" -> "inner" -> "top" again, the variable "level", the variable "broken" whose
// build fails, and a target "gone" that nothing registers.
class LoopingMenus final : public IDDDataModel {
 public:
  void InitVariables(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    registerItem<IDDVariable>(cm, "level", ItemKind::kVariable);
    registerItem<IDDVariable>(cm, "broken", ItemKind::kVariable);
  }
  void InitMenus(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    registerItem<IDDMenu>(cm, "top", ItemKind::kMenu);
    registerItem<IDDMenu>(cm, "inner", ItemKind::kMenu);
  }
  std::shared_ptr<IDDMenu> ComputeMenuAttrs(KernelPtr, ComponentModelPtr, std::string& name,
                                            std::shared_ptr<IDDMenu>& obj) override {
    obj->SetItems(rt::New<IDDMenuItemList>());
    if (name == "top") {
      obj->Label("Top|de|Oben");
      add(obj, "inner", ItemKind::kMenu, false);
      add(obj, "gone", ItemKind::kVariable, false);
    } else {
      obj->Label("Inner|de|Innen");
      add(obj, "level", ItemKind::kVariable, true);
      add(obj, "broken", ItemKind::kVariable, false);
      add(obj, "top", ItemKind::kMenu, false);
    }
    return obj;
  }
  std::shared_ptr<IDDVariable> ComputeVarAttrs(KernelPtr, ComponentModelPtr, std::string& name,
                                               std::shared_ptr<IDDVariable>& obj) override {
    if (name == "broken") throw Error(errc::kFailed, "LoopingMenus", "no such device");
    obj->Label("Level|de|Pegel");
    return obj;
  }

  // Nothing else to describe.
  void InitCommands(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitEditDisplays(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitMethods(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitRelations(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitArrays(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  void InitCollections(ComponentModelPtr, ItemIdListPtr, ItemIdListPtr) override {}
  std::shared_ptr<IDDVariable> ComputeVarType(KernelPtr, ComponentModelPtr, std::string&,
                                              std::shared_ptr<IDDVariable>& obj) override {
    return obj;
  }
  Boolean ComputeVarValidity(KernelPtr, ComponentModelPtr, std::string&,
                             std::shared_ptr<IDDVariable>& obj) override {
    return obj->Valid();
  }
  std::shared_ptr<IDDHartCommand> ComputeCmdAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                                  std::shared_ptr<IDDHartCommand>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDEditDisplay> ComputeEditDisplayAttrs(
      KernelPtr, ComponentModelPtr, std::string&, std::shared_ptr<IDDEditDisplay>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDMethod> ComputeMethodAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                                std::shared_ptr<IDDMethod>& obj) override {
    return obj;
  }
  Boolean ComputeMethodValidity(KernelPtr, ComponentModelPtr, std::string&,
                                std::shared_ptr<IDDMethod>& obj) override {
    return obj->Valid();
  }
  void ExecuteMethodBody(KernelPtr, ComponentModelPtr, std::string&, std::shared_ptr<IDDReference>&,
                         Boolean&) override {}
  std::shared_ptr<IDDRefreshRelation> ComputeRefreshSpecifier(
      KernelPtr, ComponentModelPtr, std::string&,
      std::shared_ptr<IDDRefreshRelation>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDRelation> ComputeUnitSpecifier(KernelPtr, ComponentModelPtr, std::string&,
                                                    std::shared_ptr<IDDRelation>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDWriteAsOneRelation> ComputeWriteAsOneSpecifier(
      KernelPtr, ComponentModelPtr, std::string&,
      std::shared_ptr<IDDWriteAsOneRelation>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDItemArray> ComputeArrayAttrs(KernelPtr, ComponentModelPtr, std::string&,
                                                  std::shared_ptr<IDDItemArray>& obj) override {
    return obj;
  }
  std::shared_ptr<IDDItemCollection> ComputeCollectionAttrs(
      KernelPtr, ComponentModelPtr, std::string&,
      std::shared_ptr<IDDItemCollection>& obj) override {
    return obj;
  }
  std::shared_ptr<ICollection> GetCompilerAttrs() override { return nullptr; }

 private:
  static std::shared_ptr<IDDItemId> id(std::string_view name, std::int32_t kind) {
    auto itemId = rt::New<IDDItemId>();
    itemId->Init(name, kind);
    return itemId;
  }
  template <class I>
  static void registerItem(const ComponentModelPtr& cm, std::string_view name, std::int32_t kind) {
    auto object = rt::New<I>();
    object->SetId(id(name, kind));
    cm->Items()->Add(object->Reference());
  }
  static void add(std::shared_ptr<IDDMenu>& menu, std::string_view target, std::int32_t kind,
                  bool displayValue) {
    auto item = rt::New<IDDMenuItem>();
    item->SetItemId(id(target, kind));
    if (displayValue) item->SetQualifier(0, kTrue);
    menu->Items()->Add(item, 0, 0);
  }
};

class MenuTreeTest : public ::testing::Test {
 protected:
  MenuTreeTest() : host_(std::make_shared<LoopingMenus>()) { host_.initialize(); }

  std::string printed(Language language) {
    ViewContext context{host_, language};
    std::ostringstream out;
    printMenuTree(context, describeMenuTree(context, "top"), out);
    return out.str();
  }

  host::ReferenceHost host_;
};

TEST_F(MenuTreeTest, ALoopOfMenusEndsWhereTheMenuIsOpenAbove) {
  host_.values().set("level", Value::Double(7.5));
  EXPECT_EQ(printed(Language::German),
            "Oben\n"
            "  Innen\n"
            "    Pegel [D]: 7.5\n"
            "    broken (build failed: no such device)\n"
            "    Oben (already open above)\n"
            "  gone (no such variable)\n");
}

TEST_F(MenuTreeTest, TheTreeForProgramsMarksTheLoopAndTheMissingTarget) {
  ViewContext context{host_, Language::English};
  const Json tree = describeMenuTree(context, "top");
  const Json& inner = tree["entries"][0];
  EXPECT_EQ(inner["label"], "Inner|de|Innen");
  EXPECT_EQ(inner["menu"]["entries"][0]["value"], nullptr) << "no value held";
  EXPECT_EQ(inner["menu"]["entries"][1]["error"], "no such device");
  EXPECT_EQ(inner["menu"]["entries"][2]["cycle"], true);
  EXPECT_FALSE(inner["menu"]["entries"][2].contains("menu"));
  EXPECT_EQ(tree["entries"][1]["registered"], false);
  EXPECT_TRUE(treeHasErrors(tree)) << "found below the top";
}

}  // namespace
}  // namespace ddinspect
