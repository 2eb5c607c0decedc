// The inspector's menu tree over a data model whose menus open each other: the loop ends
// where a menu is already open above, entries show the labels their items are built with,
// and a target that is not registered says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "MenuTree.hpp"
#include "PassThroughDataModel.hpp"
#include "host/ReferenceHost.hpp"
#include "hostmodel/HostModel.hpp"
#include "runtime/HostClasses.hpp"

namespace ddinspect {
namespace {

using namespace dd;

// Menus "top" -> "inner" -> "top" again, the variable "level", the variable "broken" whose
// build fails, and a target "gone" that nothing registers.
class LoopingMenus final : public dd::testing::PassThroughDataModel {
 public:
  // Registers "level" and "broken" but never "gone", so the top menu's "gone" entry finds no item:
  // it prints as "(no such variable)" and its Json entry has registered false.
  void InitVariables(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    registerItem<IDDVariable>(cm, "level", ItemKind::kVariable);
    registerItem<IDDVariable>(cm, "broken", ItemKind::kVariable);
  }
  void InitMenus(ComponentModelPtr cm, ItemIdListPtr, ItemIdListPtr) override {
    registerItem<IDDMenu>(cm, "top", ItemKind::kMenu);
    registerItem<IDDMenu>(cm, "inner", ItemKind::kMenu);
  }
  // Every call installs a new item list before adding, and any name other than "top" gets the
  // inner menu's entries, so two branches are enough to make the loop top -> inner -> top.
  std::shared_ptr<IDDMenu> ComputeMenuAttrs(KernelPtr, ComponentModelPtr, std::string& name,
                                            std::shared_ptr<IDDMenu>& obj) override {
    obj->SetItems(rt::New<IDDMenuItemList>());
    if (name == "top") {
      obj->Label("Top|de|Oben");
      // The order of the adds fixes the indexes the tests read: top's entries are [0] inner and
      // [1] gone, and inner's are [0] level, [1] broken and [2] top.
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
    // The throw for "broken" comes before any label is set, so its entry prints by name with the
    // message, and that error is what treeHasErrors finds below the top.
    if (name == "broken") throw Error(errc::kFailed, "LoopingMenus", "no such device");
    obj->Label("Level|de|Pegel");
    return obj;
  }

 private:
  static void add(std::shared_ptr<IDDMenu>& menu, std::string_view target, std::int32_t kind,
                  bool displayValue) {
    auto item = rt::New<IDDMenuItem>();
    item->SetItemId(id(target, kind));
    // Only "level" gets qualifier index 0 switched on, and it is the one entry printed with [D].
    if (displayValue) item->SetQualifier(0, kTrue);
    menu->Items()->Add(item, 0, 0);
  }
};

class MenuTreeTest : public ::testing::Test {
 protected:
  // Each test gets its own freshly initialized host, so a value set in one test does not reach
  // another.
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
  // The 7.5 set here is what prints after "Pegel [D]:"; the second test sets no value, so that
  // entry's value is null.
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
