// ddinspect find, which names the items behind what a host shows, and ddinspect --version.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuiltFiles.hpp"
#include "RunInspector.hpp"
#include "TestNames.hpp"

namespace {

using dd::testing::containsInOrder;
using dd::testing::InspectorCase;
using dd::testing::runInspector;

// clang-format off
const InspectorCase kFindCases[] = {
    {"a variable by a word of its label", {"find", "damping"}, 0,
     {"variable  sensor_damping_value  Damping 1.PV\n"}, {}},
    {"two menus of one label, case ignored", {"find", "DEVICE DATA"}, 0,
     {"menu      Page_Devicedata_Online  Device data\n", "menu      Page_Devicedata         Device data\n"}, {}},
    {"a method by its help", {"find", "has to be cleared manually"}, 0,
     {"method    __ZEL__ResetCCFMethod  Clear Configuration Changed Flag  (in its help)\n"}, {}},
    {"labels in the chosen language", {"find", "Gerätedaten", "--lang", "de"}, 0,
     {"Page_Devicedata_Online", "Gerätedaten"}, {}},
    {"another language's label is not searched", {"find", "Gerätedaten"}, 0,
     {}, {"no variable, menu or method has \"Gerätedaten\" in its label or help"}},
    {"no text", {"find", ""}, 2, {}, {"find needs some text"}},
    {"an unknown language", {"find", "tag", "--lang", "xx"}, 2, {}, {"xx"}},
};
// clang-format on

class InspectorFindTest : public ::testing::TestWithParam<InspectorCase> {};

// containsInOrder requires the expected fragments to appear in the given order, though not
// necessarily next to each other. When a case lists no stdout fragments, stdout must be exactly
// empty. So a find with no match, or a usage error, prints nothing there.
TEST_P(InspectorFindTest, NamesWhatMatches) {
  const auto& c = GetParam();
  const auto run = runInspector(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, c.out)) << run.out;
  EXPECT_TRUE(containsInOrder(run.err, c.err)) << run.err;
  if (c.out.empty()) {
    EXPECT_EQ(run.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InspectorFindTest, ::testing::ValuesIn(kFindCases),
                         [](const auto& p) { return dd::testing::testName(p.param.label); });

// With --json the whole of stdout is one JSON document that echoes the search text and lists the
// matches. Every match must say whether the text was found in the label or in the help. "reset"
// must find the method perform_master_reset, whose label is "Reset device".
TEST(InspectorFindTest, ProgramsGetEachMatchWithWhereItWasFound) {
  const auto run = runInspector({"--json", "find", "reset"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto document = nlohmann::json::parse(run.out);
  EXPECT_EQ(document["text"], "reset");
  bool masterReset = false;
  for (const auto& match : document["matches"]) {
    EXPECT_TRUE(match["foundIn"] == "label" || match["foundIn"] == "help") << match.dump();
    if (match["name"] == "perform_master_reset") {
      masterReset = true;
      EXPECT_EQ(match["kind"], "method");
      EXPECT_EQ(match["label"], "Reset device");
    }
  }
  EXPECT_TRUE(masterReset) << run.out;
}

// --version works on its own and after a command, and exits 0 either way. Its output names the
// inspector, the component file it loaded, the file and product versions, and the device identity
// numbers, in that order.
TEST(InspectorVersionTest, SaysItsVersionWithoutACommand) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"info", "--version"}}) {
    const auto run = runInspector(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(containsInOrder(
        run.out,
        {"ddinspect 1.", "component  " + std::string(dd::built::kComponentFile), "file version ",
         "product version ", "manufacturer 17, device type 152, device revision 1"}))
        << run.out;
  }
  // The help text must list the trace and version options, the exit statuses, the registry
  // environment variable and a Files section, in that order.
  const auto help = runInspector({"--help"});
  EXPECT_TRUE(containsInOrder(help.out, {"--trace-wire", "--version", "Exit status:\n", "  2  ",
                                         "Environment:\n", "DD_COMPONENT_REGISTRY", "Files:\n"}))
      << help.out;
}

}  // namespace
