// ddinspect info, items, trace, register and unregister, and the mistakes a person can make
// on its command line: what the inspector prints from the loaded component and how it exits.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "BuiltFiles.hpp"
#include "RunInspector.hpp"
#include "TestNames.hpp"

namespace {

using dd::testing::containsInOrder;
using dd::testing::InspectorRun;
using dd::testing::runInspector;
using Json = nlohmann::json;

// The text view prints each identity property followed by its quoted value. It then shows the
// standard menu entries by number, with "(none)" where an entry names no menu. After those come
// both icon sizes, string resource 1000 and the type library's two classes. A successful run
// writes nothing to stderr.
TEST(InspectorInfoTest, ShowsWhoTheDeviceIsWithItsMenusIconsAndResources) {
  const InspectorRun run = runInspector({"info"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, {"DeviceDescription",
                                        "\"Electrochemical Analyser (pH)\"",
                                        "DeviceName",
                                        "\"Pelora S PH / KLV 610 / V2.30\"",
                                        "ManufacturerName",
                                        "\"Quellmark\"",
                                        "ServerName",
                                        "\"ZELQRN_V11980101.dll\"",
                                        "GetLocalVersion",
                                        "\" 1.4.188.39\"",
                                        "Standard menu entries",
                                        "1   UPLOAD_MENU_DTM",
                                        "6   __ZEL__status_display",
                                        "7   (none)",
                                        "12  __ZEL__connection_menu",
                                        "32 x 32, 24 bits per pixel",
                                        "48 x 48, 24 bits per pixel",
                                        "1000  \"QUELLMARK\"",
                                        "class KernelInformation",
                                        "class DDDataModel"}));
  EXPECT_EQ(run.err, "");
}

// The JSON mirrors the text view. ServerPath is the folder holding the component file, not the
// file itself. chosenBy names the option the component came from. The menu list is zero-based, so
// index 10 is standard entry 11, menu_Simulation.
TEST(InspectorInfoTest, JsonCarriesTheSameAnswersForPrograms) {
  const InspectorRun run = runInspector({"info", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json info = Json::parse(run.out);
  EXPECT_EQ(info["identity"]["DeviceName"], "Pelora S PH / KLV 610 / V2.30");
  EXPECT_EQ(info["identity"]["ServerPath"],
            std::filesystem::path(dd::built::kComponentFile).parent_path().string());
  EXPECT_EQ(info["component"]["chosenBy"], "--component");
  ASSERT_EQ(info["standardMenuEntries"].size(), 12u);
  EXPECT_EQ(info["standardMenuEntries"][10]["menu"], "menu_Simulation");
  EXPECT_EQ(info["icons"]["device"]["width"], 48);
  EXPECT_EQ(info["icons"]["manufacturer"]["height"], 32);
  EXPECT_EQ(info["stringTable"]["1000"], "QUELLMARK");
  EXPECT_EQ(info["typeLibrary"]["name"], "ZELQRN_V11980101");
}

// All 217 items come in registration order, and the first and last names pin both ends of that
// order. Counting by kindName gives 132+23+41+5+11+2+3 = 217, so every item has one of these seven
// kinds. The command and relation lists hold as many ids as there are commands and relations.
TEST(InspectorItemsTest, ListsEveryItemInRegistrationOrderWithTheTwoLists) {
  const InspectorRun run = runInspector({"items", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json items = Json::parse(run.out);
  ASSERT_EQ(items["items"].size(), 217u);
  EXPECT_EQ(items["items"].front()["name"], "units_code");
  EXPECT_EQ(items["items"].back()["name"], "DTMData");

  std::map<std::string, int> perKind;
  for (const auto& item : items["items"]) ++perKind[item["kindName"].get<std::string>()];
  const std::map<std::string, int> expected = {{"variable", 132}, {"command", 23},  {"menu", 41},
                                               {"method", 5},     {"relation", 11}, {"array", 2},
                                               {"collection", 3}};
  EXPECT_EQ(perKind, expected);
  EXPECT_EQ(items["commandList"].size(), 23u);
  EXPECT_EQ(items["commandList"].front()["name"], "read_unique_identifier");
  EXPECT_EQ(items["relationList"].size(), 11u);
  EXPECT_EQ(items["relationList"].front()["name"], "pv_unit_relation");

  // The text form numbers items from 1, puts kind and name after tabs, and ends with a summary
  // line.
  const InspectorRun text = runInspector({"items"});
  EXPECT_TRUE(containsInOrder(text.out, {"1\tvariable\tunits_code", "217\tcollection\tDTMData",
                                         "217 items; CommandList holds 23 ids, RelationList 11"}));
}

// trace numbers the host calls from 1, and InitVariables comes first. The id, variable and
// registry calls follow it, and a host-call summary ends the output.
TEST(InspectorTraceTest, ShowsTheInitRunCallByCall) {
  const InspectorRun run = runInspector({"trace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(containsInOrder(
      run.out, {"1\tIDDDataModel.InitVariables(", "IDDItemId.Init(\"units_code\", 0)",
                "IDDVariable.SetId(", "IDDItemRegistry.Add(", "host calls"}));
}

// A registry folder of the test's own, so that no person's registration is touched.
class InspectorRegistrationTest : public ::testing::Test {
 protected:
  // The folder name carries the process id, so separate test processes do not share it. It is
  // removed first, so a record left by an earlier run cannot look like a prior registration.
  // setenv with overwrite 1 replaces any inherited value.
  void SetUp() override {
    folder = std::filesystem::path(::testing::TempDir()) /
             ("ddinspect-registry-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("DD_COMPONENT_REGISTRY", folder.c_str(), 1);
  }
  // The variable is unset before the folder goes, so later tests in this process no longer point
  // at a deleted folder.
  void TearDown() override {
    ::unsetenv("DD_COMPONENT_REGISTRY");
    std::filesystem::remove_all(folder);
  }
  // This is the path of the record that register must create and unregister must remove.
  std::filesystem::path record() const { return folder / "ZELQRN_V11980101.component"; }
  std::filesystem::path folder;
};

// This is a full round trip. register writes the record, and info then reports the registered file
// as the absolute, normalised component path. unregister deletes the record. A second unregister
// still exits 0 and notes that there was nothing to remove.
TEST_F(InspectorRegistrationTest, RegistersAndUnregistersTheComponent) {
  InspectorRun run = runInspector({"register"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(
      containsInOrder(run.out, {"registered ", dd::built::kComponentFile, folder.string()}));
  ASSERT_TRUE(std::filesystem::exists(record()));

  run = runInspector({"info", "--json"});
  EXPECT_EQ(Json::parse(run.out)["component"]["registeredFile"],
            std::filesystem::absolute(dd::built::kComponentFile).lexically_normal().string());

  run = runInspector({"unregister"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, {"unregistered ", dd::built::kComponentFile}));
  EXPECT_FALSE(std::filesystem::exists(record()));

  run = runInspector({"unregister"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, {"was not registered; nothing to remove"}));
}

// A record that is not valid JSON makes info exit 1 and name the record file, and stdout stays
// empty.
TEST_F(InspectorRegistrationTest, ABrokenRecordIsReportedNotTrusted) {
  std::ofstream(record()) << "{\"broken";
  const InspectorRun run = runInspector({"info"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(containsInOrder(run.err, {"ZELQRN_V11980101.component", "not valid JSON"}));
  EXPECT_EQ(run.out, "");
}

// The err fragments must appear on stderr in the listed order.
struct MistakeCase {
  const char* label;
  std::vector<std::string> arguments;
  int exitCode;
  std::vector<std::string> err;  // in this order on stderr
};

void PrintTo(const MistakeCase& c, std::ostream* out) {
  *out << c.label;
}

std::string garbageComponent() {
  const auto file = std::filesystem::path(::testing::TempDir()) / "not-a-component.so";
  std::ofstream(file) << "garbage";
  return file.string();
}

class InspectorMistakesTest : public ::testing::TestWithParam<MistakeCase> {};

// Command-line mistakes, including a component path that does not exist, exit 2. An existing file
// that is no component exits 1. None of them print anything on stdout.
TEST_P(InspectorMistakesTest, ExitsWithAnErrorOnStderrAndPrintsNothing) {
  const MistakeCase& c = GetParam();
  const InspectorRun run = runInspector(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(containsInOrder(run.err, c.err));
  EXPECT_EQ(run.out, "");
}

// clang-format off
const MistakeCase kMistakes[] = {
    {"no command", {}, 2, {"ddinspect: error:", "--help"}},
    {"unknown command", {"bogus"}, 2, {"unknown command \"bogus\"", "--help"}},
    {"unknown command after an option", {"--json", "nope"}, 2, {"unknown command \"nope\""}},
    {"unknown option", {"info", "--colour"}, 2, {"--colour"}},
    {"missing component file", {"--component", "/nonexistent/x.so", "info"}, 2, {"/nonexistent/x.so"}},
    {"a file that is no component", {"--component", garbageComponent(), "info"}, 1,
     {"is not a component"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, InspectorMistakesTest, ::testing::ValuesIn(kMistakes),
                         [](const auto& p) { return dd::testing::testName(p.param.label); });

}  // namespace
