// ddinspect save, compare and load against two simulated transmitters, as a technician
// uses them: a configuration saved from one device and loaded into a replacement with other
// settings, refusals before anything is sent (values out of range, another device type or
// revision, a broken file), a write-protected device, two files compared, and a
// configuration prepared without a device.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "DeviceInspector.hpp"
#include "TempFolder.hpp"
#include "TestNames.hpp"

namespace dd::testing {
namespace {

using nlohmann::json;

// The command numbers writesToSpare counts as writes. A test that expects zero proves only that no
// request under one of these numbers reached the spare; a write sent under a number not listed
// here would go uncounted.
constexpr int kWriteCommands[] = {6, 17, 18, 19, 34, 35, 44, 59, 145};

// Copies the whole file through rdbuf. A file that cannot be opened gives an empty string rather
// than an error.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary ofstream creates or truncates the file and is closed at the end of the statement,
// so the text is on disk before the next inspector run reads it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The saved document with the value of `name` replaced.
json withValue(json document, const std::string& name, const json& value) {
  // The document is taken by value, so the caller's parsed original stays as saved and each case
  // gets its own copy. Every variable named `name` gets the value; a name absent from the list
  // leaves the copy unchanged.
  for (auto& variable : document["variables"]) {
    if (variable["name"] == name) variable["value"] = value;
  }
  return document;
}

// Keeps the steady options and changes only the device id. With 777 against the saved 1234567, the
// load reports the file as coming from another device, "a replacement device".
pelora_sim::DeviceOptions spareDevice() {
  auto options = RunningSimulator::steady();
  options.deviceId = 777;
  return options;
}

// The transmitter a configuration is saved from, and the spare that replaces it, with other
// settings: its tag, damping, range, PV unit and a limit contact's threshold differ.
class ConfigurationCliTest : public ::testing::TestWithParam<Transport> {
 protected:
  // spare is built from spareRequests' server options, whose tap points at that log, so the log
  // must be constructed first. Members are built in declaration order, and spareRequests is
  // declared before spare. The original then gets unit 36, range 2 to 12, damping 3 and threshold
  // 9.5, and the spare only a different tag. These are the differences the compare in the first
  // test lists.
  ConfigurationCliTest() : spare(spareDevice(), spareRequests.serverOptions()) {
    original.onDevice([](auto& device) {
      device.setValue("prime_unit", Value::Integer(36));
      device.setValue("input_upper_value", Value::Single(12));
      device.setValue("input_lower_value", Value::Single(2));
      device.setValue("sensor_damping_value", Value::Single(3));
      device.setValue("lc1AlarmThreshold", Value::Single(9.5f));
    });
    spare.onDevice([](auto& device) { device.setValue("tag", Value::String("SPARE")); });
  }

  // Every device URL in these parameterised tests uses the link under test, with deviceUrl's
  // default quick-link options.
  std::string url(const RunningSimulator& simulator) { return deviceUrl(simulator, GetParam()); }

  /// Saves the original's configuration to `name` in the folder.
  std::filesystem::path save(const std::string& name) {
    const auto path = folder / name;
    const auto run = runInspector({"--device", url(original), "save", "--out", path.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The 37 here is the same count the first test checks in the file's variables array. The path
    // is returned even when the run fails, so a failed save shows up as failed expectations and
    // the test goes on.
    EXPECT_TRUE(containsInOrder(run.err, {"saved 37 variables (37 with a value), read in"}));
    return path;
  }

  // Counts over every request the spare has received since the fixture was built. The log is never
  // cleared here, so a zero checked after a later case also covers all earlier ones.
  std::size_t writesToSpare() const {
    std::size_t writes = 0;
    for (const int command : kWriteCommands) writes += spareRequests.count(command);
    return writes;
  }

  // Reads the value by calling the device inside onDevice rather than by running ddinspect against
  // the spare.
  Value onSpare(std::string_view name) {
    return spare.onDevice([&](auto& device) { return device.value(name); });
  }

  TempFolder folder;
  RunningSimulator original;
  // Must stay declared above spare, whose constructor takes this log's server options.
  RequestLog spareRequests;
  RunningSimulator spare;
};

TEST_P(ConfigurationCliTest, ASavedConfigurationLoadedIntoASpareLeavesNoDifference) {
  const auto file = save("original.json");
  // The saved file records its format name, version 1, the original's id 1234567 and tag, and for
  // the first variable its entry text and the command number it is read by.
  const json document = json::parse(fileText(file));
  EXPECT_EQ(document["format"], "pelora-dd configuration");
  EXPECT_EQ(document["version"], 1);
  EXPECT_EQ(document["device"]["deviceId"], 1234567);
  EXPECT_EQ(document["device"]["tag"], "PH-4711");
  EXPECT_EQ(document["variables"].size(), 37u);
  EXPECT_EQ(document["variables"][0]["name"], "prime_unit");
  EXPECT_EQ(document["variables"][0]["entry"], "mV");
  EXPECT_EQ(document["variables"][0]["command"]["number"], 1);

  // compare exits 1 when values differ. Each expected pair is the file's value and then the
  // device's, for example prime_unit 36 (mV) against 59 (pH), and the threshold 9.50 against
  // 12.00: six differences in all.
  const auto differ = runInspector({"--device", url(spare), "compare", file.string()});
  EXPECT_EQ(differ.exitCode, 1) << differ.err;
  EXPECT_TRUE(containsInOrder(differ.out, {"prime_unit", "Unit PV", "36 (mV)", "59 (pH)", "tag",
                                           "\"PH-4711\"", "\"SPARE\"", "lc1AlarmThreshold",
                                           "9.50 pH", "12.00 pH", "6 variables differ"}));

  // The dry run prints the plan, including command 44 that would set the unit, yet writesToSpare
  // must still be zero afterwards.
  const auto dryRun = runInspector({"--device", url(spare), "load", file.string(), "--dry-run"});
  EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
  EXPECT_TRUE(containsInOrder(dryRun.out, {"(a replacement device)", "would write",
                                           "write_pv_units (command 44)", "prime_unit"}));
  EXPECT_EQ(writesToSpare(), 0u);

  // The real load reports the change of device id and a plan of 5 transactions. For each variable
  // it prints whether the value was written or was already equal. The spare is then checked
  // directly for unit 36 and upper value 12.
  const auto load = runInspector({"--device", url(spare), "load", file.string()});
  EXPECT_EQ(load.exitCode, 0) << load.err << load.out;
  EXPECT_TRUE(containsInOrder(
      load.out, {"note: the file was saved from device id 1234567; loading it into device id 777 "
                 "(a replacement device)",
                 "plan, 5 transactions:", "prime_unit", "written", "36 (mV)", "message", "equal",
                 "tag", "written", "\"PH-4711\"", "the device holds the file's values"}));
  EXPECT_TRUE(sameWireValue(onSpare("prime_unit"), Value::Integer(36)));
  EXPECT_TRUE(sameWireValue(onSpare("input_upper_value"), Value::Single(12)));

  // Comparing the same file again must now exit 0 with no differences.
  const auto same = runInspector({"--device", url(spare), "compare", file.string()});
  EXPECT_EQ(same.exitCode, 0) << same.err << same.out;
  EXPECT_TRUE(containsInOrder(same.out, {"no differences"}));
}

TEST_P(ConfigurationCliTest, AWriteProtectedDeviceRefusesWithItsCodeAndKeepsItsValues) {
  const auto file = save("original.json");
  // Write protection is switched on only after the save, so the original's file is unaffected. The
  // load exits 1, the output names response code 7 and the transactions not sent, and the spare
  // keeps both its tag SPARE and its unit 59.
  spare.onDevice([](auto& device) { device.setValue("write_protect", Value::Integer(1)); });
  const auto load = runInspector({"--device", url(spare), "load", file.string()});
  EXPECT_EQ(load.exitCode, 1);
  EXPECT_TRUE(containsInOrder(load.out, {"refused: response code 7 In write protect mode",
                                         "not sent", "the device does not hold all"}));
  EXPECT_TRUE(containsInOrder(load.err, {"the device does not hold all of the file's values"}));
  EXPECT_TRUE(sameWireValue(onSpare("tag"), Value::String("SPARE")));
  EXPECT_TRUE(sameWireValue(onSpare("prime_unit"), Value::Integer(59)));
}

// Each test of ConfigurationCliTest runs three times, once each over TCP, UDP and the serial line.
INSTANTIATE_TEST_SUITE_P(Links, ConfigurationCliTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp, Transport::Serial),
                         [](const auto& p) { return transportName(p.param); });

// Files a load refuses before it writes anything, over one link.
class ConfigurationRefusalCliTest : public ConfigurationCliTest {};

TEST_P(ConfigurationRefusalCliTest, NothingIsWrittenForAFileTheDeviceOrItsValuesDoNotFit) {
  const json document = json::parse(fileText(save("original.json")));
  // Two edited copies of the saved document: one claims device type 153 where the spare is 152,
  // the other claims revision 2 where the spare is 1.
  json otherType = document;
  otherType["device"]["deviceType"] = 153;
  json otherRevision = document;
  otherRevision["device"]["deviceRevision"] = 2;
  const struct {
    const char* label;
    json document;
    std::vector<std::string> out;
    std::vector<std::string> err;
  } cases[] = {
      {"a value out of range", withValue(document, "lc2AlarmThreshold", 10000.5),
       {"refused before anything was sent:", "lc2AlarmThreshold", "10000.5 is above the range"},
       {"nothing was sent"}},
      // Its entries follow the device's version, which the host reads before it checks.
      {"an entry the device's version does not offer", withValue(document, "dravActiveProg", 1),
       {"refused before anything was sent:", "dravActiveProg offers no choice now"},
       {"nothing was sent"}},
      {"a text too long", withValue(document, "descriptor", "SEVENTEEN LETTERS"),
       {"refused before anything was sent:", "descriptor"}, {"nothing was sent"}},
      {"another device type", otherType, {},
       {"the file is for manufacturer 17, device type 153; the device is manufacturer 17, "
        "device type 152 (nothing was sent)"}},
      {"another device revision", otherRevision, {},
       {"the file is of device revision 2, the device of revision 1 (nothing was sent; give "
        "--other-revision to load it all the same)"}},
  };
  // Every case overwrites the same changed.json and must exit 1. After each case the spare's log
  // must still show no write, and the count is cumulative over the cases run so far.
  for (const auto& c : cases) {
    const auto path = folder / "changed.json";
    writeFile(path, c.document.dump(2));
    const auto load = runInspector({"--device", url(spare), "load", path.string()});
    EXPECT_EQ(load.exitCode, 1) << c.label << load.err;
    EXPECT_TRUE(containsInOrder(load.out, c.out)) << c.label;
    EXPECT_TRUE(containsInOrder(load.err, c.err)) << c.label;
    EXPECT_EQ(writesToSpare(), 0u) << c.label;
  }
  // The same revision mismatch is accepted once --other-revision is given. Only the exit code 0
  // and the note are checked here, not the values written.
  const auto path = folder / "revision.json";
  writeFile(path, otherRevision.dump(2));
  const auto load =
      runInspector({"--device", url(spare), "load", path.string(), "--other-revision"});
  EXPECT_EQ(load.exitCode, 0) << load.err;
  EXPECT_TRUE(containsInOrder(
      load.out, {"note: the file is of device revision 2, the device of revision 1: loading it "
                 "as asked"}));
}

TEST_P(ConfigurationRefusalCliTest, ABrokenFileIsNamedWithThePlaceOfTheFault) {
  const auto saved = save("original.json");
  const std::string text = fileText(saved);
  json document = json::parse(text);
  json unknown = document;
  // Index 2 is renamed to a process value, which the description does not count as a configuration
  // variable. Index 3 is renamed to tag, a name the document already holds, so the message for
  // that case names index 3.
  unknown["variables"][2]["name"] = "sensor_value";
  json twice = document;
  twice["variables"][3]["name"] = "tag";
  json noFormat = document;
  noFormat.erase("format");
  json newer = document;
  newer["version"] = 2;
  const struct {
    const char* label;
    std::string text;
    std::string err;
  } cases[] = {
      {"cut short", text.substr(0, text.find("\"SIMULATED")), "changed.json: line 33, column 16: "
       "the document ends early (is the file cut short?)"},
      {"a text for a number", withValue(document, "sensor_damping_value", "two").dump(2),
       "changed.json: variables[7] (sensor_damping_value).value: must be a number"},
      {"a fraction for a whole number", withValue(document, "final_assembly_number", 1.5).dump(),
       "variables[8] (final_assembly_number).value: must be a whole number"},
      {"a process value", unknown.dump(),
       "variables[2].name: \"sensor_value\" is no configuration variable of this description"},
      {"a variable twice", twice.dump(), "variables[3].name: \"tag\" is named twice"},
      {"no format", noFormat.dump(), "format: this is no configuration file"},
      {"a newer version", newer.dump(), "version: version 2 is newer than this program reads"},
      {"not JSON", "tag=PH-4711\n", "changed.json: line 1, column 2: not JSON"},
  };
  for (const auto& c : cases) {
    const auto path = folder / "changed.json";
    writeFile(path, c.text);
    const auto load = runInspector({"--device", url(spare), "load", path.string()});
    // A broken file exits 2, not the 1 of a well-formed file the device refuses, and nothing is
    // printed on stdout.
    EXPECT_EQ(load.exitCode, 2) << c.label;
    EXPECT_TRUE(containsInOrder(load.err, {c.err})) << c.label;
    EXPECT_EQ(load.out, "") << c.label;
    // A compare of two files, with no --device, must report the broken second file with the same
    // message and the same exit code.
    const auto compare = runInspector({"compare", saved.string(), path.string()});
    EXPECT_EQ(compare.exitCode, 2) << c.label;
    EXPECT_TRUE(containsInOrder(compare.err, {c.err})) << c.label;
  }
  // After all eight broken files, no write command has reached the spare.
  EXPECT_EQ(writesToSpare(), 0u);
}

// The refusal tests are instantiated over the TCP link alone.
INSTANTIATE_TEST_SUITE_P(HartIp, ConfigurationRefusalCliTest, ::testing::Values(Transport::Tcp),
                         [](const auto& p) { return transportName(p.param); });

TEST(ConfigurationFilesCliTest, TwoFilesCompareAsDiffDoes) {
  TempFolder folder;
  // Runs "save --out" without a device and appends a "--set" and value pair for each setting,
  // texts quoted. The path is returned whatever the exit code.
  const auto saveOffline = [&](const std::string& name, const std::vector<std::string>& sets) {
    std::vector<std::string> arguments{"save", "--out", (folder / name).string()};
    for (const auto& set : sets) arguments.insert(arguments.end(), {"--set", set});
    const auto run = runInspector(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return (folder / name).string();
  };
  // first and again hold the same settings; second differs only in its tag.
  const auto first = saveOffline("first.json", {"tag=\"PH-1\"", "sensor_damping_value=2"});
  const auto second = saveOffline("second.json", {"tag=\"PH-2\"", "sensor_damping_value=2"});
  const auto again = saveOffline("again.json", {"tag=\"PH-1\"", "sensor_damping_value=2"});

  const json document = json::parse(fileText(first));
  // A file saved without a device has a null device id and the source "prepared offline".
  EXPECT_TRUE(document["device"]["deviceId"].is_null());
  EXPECT_EQ(document["source"], "prepared offline");
  EXPECT_EQ(document["device"]["tag"], "PH-1");

  // compare exits 1 on a difference, 0 on none, and 2 when a file cannot be opened. With --json,
  // the right side of each difference comes from the second file.
  const auto differ = runInspector({"compare", first, second});
  EXPECT_EQ(differ.exitCode, 1);
  EXPECT_TRUE(containsInOrder(differ.out, {"tag", "Tag", "\"PH-1\"", "\"PH-2\"", "1 variable differs"}));
  const auto same = runInspector({"compare", first, again});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  const auto missing = runInspector({"compare", first, (folder / "none.json").string()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(containsInOrder(missing.err, {"none.json: cannot open the file"}));
  const auto forPrograms = runInspector({"--json", "compare", first, second});
  EXPECT_EQ(forPrograms.exitCode, 1);
  EXPECT_EQ(json::parse(forPrograms.out)["differences"][0]["right"]["value"], "PH-2");
}

TEST(ConfigurationFilesCliTest, AConfigurationPreparedOfflineSetsOnlyWhatItHolds) {
  TempFolder folder;
  RunningSimulator simulator;
  const auto path = (folder / "prepared.json").string();
  // ASSERT, because the load below needs the file to exist.
  ASSERT_EQ(runInspector({"save", "--out", path, "--set", "tag=\"PH-NEW\""}).exitCode, 0);
  const auto load =
      runInspector({"--device", deviceUrl(simulator, Transport::Tcp), "load", path});
  EXPECT_EQ(load.exitCode, 0) << load.err;
  // The file holds only the tag, so the plan has a single transaction, and descriptor is reported
  // as having no value in the file. The device's tag becomes PH-NEW.
  EXPECT_TRUE(containsInOrder(load.out, {"note: the file was prepared without a device",
                                         "plan, 1 transaction:", "tag", "written",
                                         "descriptor", "no value in the file"}));
  EXPECT_TRUE(sameWireValue(simulator.onDevice([](auto& d) { return d.value("tag"); }),
                            Value::String("PH-NEW")));
}

TEST(ConfigurationUsageCliTest, CommandLineMistakesExitWithTwo) {
  // Each case is a label, its arguments, exit code 2 and two lists of expected text. The last case
  // expects no particular text.
  const InspectorCase cases[] = {
      {"load without a device", {"load", "x.json"}, 2, {}, {"load talks to a device"}},
      {"compare one file without a device", {"compare", "x.json"}, 2, {},
       {"compare FILE compares with a device"}},
      {"compare three files", {"compare", "a", "b", "c"}, 2, {}, {}},
  };
  for (const auto& c : cases) expectInspectorCase(c, "a usage mistake");
}

}  // namespace
}  // namespace dd::testing
