// ddinspect show on variables, run as a person runs it: what it prints, in which language,
// and how it refuses a --set it cannot use.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunInspector.hpp"

namespace dd::testing {
namespace {

using Outcome = InspectorRun;

// The words of `arguments`, split at blanks (no case needs quoting).
Outcome ddinspect(const std::string& arguments) {
  // Splits at runs of whitespace with no quoting. So "--set sensor_value=" yields the single word
  // "sensor_value=", with nothing after the sign, which is how a case reaches the empty-value
  // error.
  std::vector<std::string> words;
  std::istringstream in(arguments);
  for (std::string word; in >> word;) words.push_back(word);
  return runInspector(words);
}

// One run of the inspector and what it must show. The out texts must appear in the given order,
// while each err text may appear anywhere. The notOut texts must not appear at all, and there are
// none by default.
struct Case {
  std::string arguments;
  int exitCode;
  std::vector<std::string> out;  // texts the output holds, in this order
  std::vector<std::string> err;  // texts the error output holds
  std::vector<std::string> notOut = {};
};

// clang-format off
const std::vector<Case> kCases = {
    {"show units_code", 0,
     {"variable units_code", "class          local (12)", "handling       untouched",
      "type           ENUMERATED, size 1", "enum bound     253", "entries (173)",
      "     248  mS/m\n", "     247  µS/m\n", "      32  degC\n          help: Degrees Celsius\n",
      "     253  Spcl\n"},
     {}},
    {"show sensor_value --set sensor_value=0.05", 0,
     {"variable sensor_value", "label           Primary value", "class           sensor (0), dynamic (9)",
      "handling        read", "type            FLOAT, no size", "display format  7.5f",
      "edit format     %G", "current value   0.05"},
     {}},
    {"show sensor_value --set sensor_value=-3", 0, {"display format  7.4f"}, {}},
    {"--json show sensor_value --set sensor_value=0.05", 0,
     {"\"displayFormat\": \"7.5f\"", "\"type\": \"Double\"", "\"value\": 0.05"}, {}},
    {"show tag --lang de", 0,
     {"label          Instr.kennzeichen", "class          device (8)", "handling       untouched",
      "type           PACKED_ASCII, size 8", "help\n    Instr.kennzeichen- Text, der"},
     {}, {"Tag- Text", "|de|"}},
    {"--json show tag --lang de", 0,
     {"\"label\": \"Tag|fr|Référence|de|Instr.kennzeichen|kt|tagu\""}, {}},
    {"show __ZEL__StaticAvailTime --lang de", 0,
     {"type           ENUMERATED, size 2", "enum bound     3600", "       0  keine Aktualisierung\n",
      "    3600  nach 60 Min.\n"},
     {}},
    // A --set the inspector cannot use: a clear error, and nothing is built.
    {"show sensor_value --set no_such_variable=1", 2, {},
     {"--set no_such_variable=1: there is no variable no_such_variable"}},
    {"show sensor_value --set sensor_value=abc", 2, {}, {"cannot read the value \"abc\""}},
    {"show sensor_value --set sensor_value=", 2, {}, {"cannot read the value \"\""}},
    {"show sensor_value --set sensor_value", 2, {}, {"write VARIABLE=VALUE"}},
    {"show sensor_value --set sensor_value=1 --set =2", 2, {}, {"write VARIABLE=VALUE"}},
    {"show sensor_value --lang xx", 2, {}, {"unknown language \"xx\""}},
};
// clang-format on

TEST(InspectorVariableTest, ShowPrintsWhatAPersonExpects) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = ddinspect(c.arguments);
    // The error output is streamed on a wrong exit code, since it usually says why.
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE(containsInOrder(run.out, c.out));
    // With --lang de the plain output shows only the German segment, so the English "Tag- Text"
    // and the raw "|de|" separator must be absent. The JSON case, by contrast, keeps the full
    // segmented label.
    for (const auto& text : c.notOut) EXPECT_EQ(run.out.find(text), std::string::npos) << text;
    for (const auto& text : c.err) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    // Every refused case exits with 2 and must leave standard output empty.
    if (c.exitCode != 0) {
      EXPECT_EQ(run.out, "") << "nothing is printed, nothing built";
    }
  }
}

TEST(InspectorVariableTest, DumpGivesEveryVariableAsJson) {
  // Checks a few names and keys of the JSON dump as substrings, not as parsed JSON, among them the
  // array-indexing key and a bit-enumerated type's code name.
  const Outcome run = ddinspect("--json dump");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const std::string text :
       {"\"name\": \"units_code\"", "\"name\": \"__ZEL__InterfaceVersion\"",
        "\"indexedArray\": \"variable_array\"", "\"codeName\": \"BIT_ENUMERATED\""}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace dd::testing
