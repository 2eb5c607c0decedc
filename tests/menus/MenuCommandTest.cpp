// ddinspect menu and ddinspect show for menus, run as a person runs them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RunInspector.hpp"

namespace {

using dd::testing::InspectorRun;
using dd::testing::runInspector;

// One run of ddinspect: its arguments, and what the exit code, stdout and stderr must show.
struct CliCase {
  const char* what;
  std::vector<std::string> arguments;
  // 0 for the cases that succeed and 2 for each rejected argument in the table below.
  int exitCode;
  std::vector<std::string> inOut;     // texts stdout holds
  std::vector<std::string> notInOut;  // texts stdout does not hold
  std::string inErr;                  // a text stderr holds ("" for none)

  // Lets gtest print a failing case by its what text instead of its bytes.
  friend void PrintTo(const CliCase& c, std::ostream* out) { *out << c.what; }
};

class MenuCommandTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(MenuCommandTest, Runs) {
  const auto& c = GetParam();
  // runInspector runs the command with these arguments and hands back the exit code and both
  // output streams.
  const InspectorRun run = runInspector(c.arguments);
  // stderr is attached to a wrong exit code, so the failure shows why the run ended.
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  // Each text is a substring check. A text with a leading newline and indentation therefore pins
  // both the start of the line and its depth in the tree.
  for (const auto& text : c.inOut) EXPECT_THAT(run.out, ::testing::HasSubstr(text));
  for (const auto& text : c.notInOut)
    EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr(text)));
  // An empty inErr demands an empty stderr, so a run that succeeds must also print no warning.
  if (c.inErr.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_THAT(run.err, ::testing::HasSubstr(c.inErr));
  }
}

// The online tree from root_menu down: the pages indented below the menus that open them.
const std::string kOnlineTreeEnglish =
    "Online menu\n"
    "  Online menu\n"
    "    Main parameter\n";
// It has the same shape as the English tree. The two "Online menu" labels carry no German text, so
// only the page label changes.
const std::string kOnlineTreeGerman =
    "Online menu\n"
    "  Online menu\n"
    "    Hauptparameter\n";

// Each case is named by its what text, which gtest needs to be unique and made only of letters,
// digits and underscores. In the cases, --set version=2 drops the Dravik and Validation pages, and
// standard entry 6 is reported as naming an unregistered menu. A menu without a label shows as
// null in JSON, and each rejected argument exits 2 with its reason on stderr.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuCommandTest,
    ::testing::Values(
        CliCase{"OnlineTreeInEnglish",
                {"menu", "root_menu"},
                0,
                {kOnlineTreeEnglish, "\n    Current Output\n", "\n    Diagnosis\n",
                 "\n    Dravik / Dravane\n", "\n      Limit Switch 5\n",
                 "\n    Validation\n      Buffer 1\n", "\n  Device data\n",
                 "Stop simulation (method)\n", "[D][R]: (no value)\n"},
                {"Gerätestatus"},
                ""},
        CliCase{"OnlineTreeInGerman",
                {"menu", "root_menu", "--lang", "de"},
                0,
                {kOnlineTreeGerman, "\n    Stromausgang\n", "\n    Diagnose\n",
                 "\n    Gerätestatus\n", "\n      Grenzwertgeber 5\n", "\n  Gerätedaten\n"},
                {"Main parameter", "Current Output"},
                ""},
        CliCase{"NamesBesideTheLabels",
                {"menu", "Page_Devicedata_Online", "--names"},
                0,
                {"Device data (Page_Devicedata_Online)\n  Tag (tag) [D]: ",
                 "\n  Fld dev rev (transmitter_revision) [D]: "},
                {"\n  Tag [D]"},
                ""},
        CliCase{"OnlineTreeOfAnotherEdition",
                {"menu", "root_menu", "--set", "version=2"},
                0,
                {"\n    MirValo\n", "[D]: 2\n"},
                {"Dravik / Dravane", "Validation"},
                ""},
        CliCase{"StandardMenuEntries",
                {"menu"},
                0,
                {"Standard menu entry 1: UPLOAD_MENU_DTM\nOffline\n",
                 "Standard menu entry 3: menu_Print_Online\nmenu_Print_Online\n  Online menu\n",
                 "Standard menu entry 5: process_variables\nProcess variables\n",
                 "Standard menu entry 6: \"__ZEL__status_display\" names a menu this component "
                 "does not register\n",
                 "Standard menu entry 7: none\n", "Standard menu entry 10: none\n",
                 "Standard menu entry 12: __ZEL__connection_menu\nCommunication\n  Tag\n  "
                 "Poll addr [R]\n"},
                {},
                ""},
        CliCase{"Json",
                {"--json", "menu", "menu_Print_Offline"},
                0,
                {"\"name\": \"menu_Print_Offline\"", "\"label\": null",
                 "\"name\": \"UPLOAD_MENU_DTM\""},
                {},
                ""},
        CliCase{"StandardMenuEntriesAsJson",
                {"--json", "menu"},
                0,
                {"\"menuId\": 6,\n      \"menu\": \"__ZEL__status_display\",\n      "
                 "\"registered\": false"},
                {},
                ""},
        CliCase{"ShowOneMenu",
                {"show", "Page_DeviceState_offline"},
                0,
                {"menu Page_DeviceState_offline", "1. manualhold (variable) [D][R]\n"},
                {},
                ""},
        CliCase{
            "NoSuchMenu", {"menu", "Page_Nothing"}, 2, {}, {}, "no menu named \"Page_Nothing\""},
        CliCase{"NotAMenu", {"menu", "tag"}, 2, {}, {}, "\"tag\" is a variable, not a menu"},
        CliCase{"UnknownLanguage", {"menu", "--lang", "xx"}, 2, {}, {}, "unknown language"},
        CliCase{"SetOfNoVariable", {"menu", "--set", "versio=2"}, 2, {}, {}, "no variable versio"}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
