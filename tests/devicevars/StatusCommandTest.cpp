// ddinspect status VARIABLE VALUE, run as a person runs it: the texts of the set bits that
// have one, their status classes and output records, the set bits without text, and clear
// errors with exit code 2 for what is no byte or no status byte.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunInspector.hpp"

namespace {

using ProgramRun = dd::testing::InspectorRun;

// Runs the inspector with the given arguments and hands back its exit code and both output
// streams.
ProgramRun ddinspect(const std::vector<std::string>& arguments) {
  return dd::testing::runInspector(arguments);
}

// One command line and what it must and must not print; exitCode 0 expects success, 2 an error for
// the input.
struct StatusCase {
  std::string_view label;
  std::vector<std::string> arguments;
  int exitCode;
  std::vector<std::string_view> shown = {};     // on stdout, for success; on stderr, for errors
  std::vector<std::string_view> notShown = {};  // on stdout
};

void PrintTo(const StatusCase& c, std::ostream* out) {
  *out << c.label;
}

// For 0x41 the set bits are 0x01 and 0x40, and unset bits such as 0x02 and 0x80 must not appear.
// Decimal 144 is 0x90, bits 0x10 and 0x80. In xmtr_specific_status_2, 0x0C sets 0x08, which has
// text, and 0x04, which has none, so 0x04 is listed only among the bits without text. 0xC0 under
// kt shows 0x40 in English, as that bit has no kt segment. 256 and 0x100 exceed 255.
const StatusCase kCases[] = {
    {"ConfigurationChangedAndPrimaryOutOfLimits",
     {"status", "device_status", "0x41"},
     0,
     {"device_status = 0x41 (65)",
      "0x01  Process applied to the primary variable is outside the operating limits of the field device",
      "output status: dynamic variable: bad",
      "0x40  A modification has been made to the configuration of the field device",
      "status class: misc, ignore in a temporary master"},
     {"without text", "0x02", "0x80"}},
    {"FixedAnalogOutput",
     {"status", "device_status", "8"},
     0,
     {"0x08  Analog output 1 and its digital representation are in fixed mode",
      "output status: analog output: manual"},
     {"bad"}},
    {"DecimalValue",
     {"status", "device_status", "144"},
     0,
     {"= 0x90 (144)", "status class: more status available", "0x10  Field device has more status",
      "0x80  Field device has malfunctioned"}},
    {"BitWithoutEntryBesideOneWithText",
     {"status", "xmtr_specific_status_2", "0x0C"},
     0,
     {"0x08  Delta limit exceeded", "status class: misc", "set bits without text: 0x04"},
     {"0x04  "}},
    {"OnlyBitsWithoutEntry",
     {"status", "xmtr_specific_status_0", "0x01"},
     0,
     {"set bits without text: 0x01"},
     {"Memory error", "status class"}},
    {"SingleBitByteWithEverythingSet",
     {"status", "xmtr_specific_status_11", "0xff"},
     0,
     {"0x04  RVN service switch active",
      "set bits without text: 0x01 0x02 0x08 0x10 0x20 0x40 0x80"}},
    {"NoBitSet", {"status", "xmtr_specific_status_5", "0"}, 0, {"no bit set"}, {"without text"}},
    {"German",
     {"status", "xmtr_specific_status_2", "0x08", "--lang", "de"},
     0,
     {"Ausfallstatus 2", "0x08  Delta-Schwelle überschritteny"}},
    {"JapaneseFallsBackToEnglishWhereThereIsNone",
     {"status", "device_status", "0xC0", "--lang", "kt"},
     0,
     {"0x40  A modification has been made to the configuration of the field device",
      "0x80  fwi-rudodebaisuha ha-dowheaera- mataha kosyounotame seizyounidousasimasenn"}},

    {"ValueAboveAByte", {"status", "device_status", "256"}, 2, {"\"256\" is no byte"}},
    {"HexAboveAByte", {"status", "device_status", "0x100"}, 2, {"\"0x100\" is no byte"}},
    {"NegativeValue", {"status", "device_status", "-1"}, 2, {"is no byte"}},
    {"HexWithoutDigits", {"status", "device_status", "0x"}, 2, {"\"0x\" is no byte"}},
    {"Fraction", {"status", "device_status", "1.5"}, 2, {"\"1.5\" is no byte"}},
    {"Word", {"status", "device_status", "on"}, 2, {"\"on\" is no byte"}},
    {"EmptyValue", {"status", "device_status", ""}, 2, {"\"\" is no byte"}},
    {"MissingValue", {"status", "device_status"}, 2, {"VALUE is required"}},
    {"UnknownVariable",
     {"status", "no_such_status", "1"},
     2,
     {"no variable named \"no_such_status\""}},
    {"NameOfAnotherKind", {"status", "read_pv", "1"}, 2, {"no variable named \"read_pv\""}},
    {"VariableOfAnotherType",
     {"status", "version", "1"},
     2,
     {"version is no status byte", "not BIT_ENUMERATED"}},
    {"UnknownLanguage",
     {"status", "device_status", "1", "--lang", "jp"},
     2,
     {"unknown language \"jp\""}},
};

class StatusCommandTest : public ::testing::TestWithParam<StatusCase> {};

// Texts are searched as substrings, so an expectation may be a fragment such as "= 0x90 (144)".
TEST_P(StatusCommandTest, ShowsTheSetBitsOrAClearError) {
  const auto& c = GetParam();
  const ProgramRun run = ddinspect(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  // The expected texts are looked for on stdout for exit code 0 and on stderr for errors; notShown
  // always looks at stdout.
  const std::string& shownOn = c.exitCode == 0 ? run.out : run.err;
  for (const auto& text : c.shown) {
    EXPECT_NE(shownOn.find(text), std::string::npos) << "missing: " << text << "\nin:\n" << shownOn;
  }
  for (const auto& text : c.notShown) {
    EXPECT_EQ(run.out.find(text), std::string::npos) << "unexpected: " << text << "\nin:\n"
                                                     << run.out;
  }
  // An error must print nothing on stdout.
  if (c.exitCode != 0) {
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

// Each case runs under its label, which must stay unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(Values, StatusCommandTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.label); });

// 0x4C sets 0x04, 0x08 and 0x40, all with text, so bitsWithoutText is an empty array and bits
// holds three entries in ascending mask order. 0x04 expects an analog output record that is bad,
// 0x08 one that is manual, and 0x40 the status class flags 5 and 15 by index and name; the
// description is the whole text with all its language segments.
TEST(StatusCommandJsonTest, DescribesEverySetBit) {
  const ProgramRun run = ddinspect({"--json", "status", "device_status", "0x4C"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Parsing throws on output that is no JSON, which fails the test.
  const auto d = nlohmann::json::parse(run.out);
  EXPECT_EQ(d["variable"], "device_status");
  EXPECT_EQ(d["value"], 0x4C);
  EXPECT_EQ(d["bitsWithoutText"], nlohmann::json::array());
  // ASSERT keeps the index reads below in range.
  ASSERT_EQ(d["bits"].size(), 3u);
  EXPECT_EQ(d["bits"][0]["mask"], 0x04);
  EXPECT_EQ(d["bits"][0]["statusClass"]["outputStatus"],
            nlohmann::json::parse(
                R"([{"kind": 2, "kindName": "analog output", "manual": false, "bad": true}])"));
  EXPECT_EQ(d["bits"][1]["mask"], 0x08);
  EXPECT_EQ(d["bits"][1]["statusClass"]["outputStatus"][0]["manual"], true);
  EXPECT_EQ(d["bits"][1]["statusClass"]["outputStatus"][0]["bad"], false);
  EXPECT_EQ(d["bits"][2]["mask"], 0x40);
  EXPECT_EQ(d["bits"][2]["statusClass"]["flags"],
            nlohmann::json::parse(R"([{"index": 5, "name": "misc"},
                                     {"index": 15, "name": "ignore in a temporary master"}])"));
  EXPECT_EQ(d["bits"][2]["description"],
            "A modification has been made to the configuration of the field device|fr|La "
            "configuration a changé|de|Feldgerät Konfiguration wurde verändert");
}

}  // namespace
