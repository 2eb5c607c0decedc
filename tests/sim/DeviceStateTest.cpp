// The simulated transmitter's state: what it keeps over a restart in its state file, what
// it makes anew, the state files it refuses, and the changes it cannot save.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "SimulatorSupport.hpp"
#include "StateFile.hpp"

namespace dd::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the gtest temporary folder, named by process id and test
// name, so tests and parallel runs never share a state file.
class DeviceStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::path(::testing::TempDir()) /
                 ("pelora-state-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Anything left by an earlier run with the same pid and name is cleared before the test
    // starts.
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override {
    fs::remove_all(directory_);
    // The aside folder is removed too, for a test that ended between breakFolder() and
    // mendFolder().
    fs::remove_all(aside());
  }

  const fs::path& directory() const { return directory_; }
  fs::path stateFile() const { return directory_ / "state.json"; }

  // A plain file takes the place of the state file's folder, so that no file can be made
  // there, not even by root; the folder waits beside it, state file and all, until
  // mendFolder().
  void breakFolder() const {
    // The rename must come first: only once the folder is gone can a plain file be made at its
    // path, and the state file inside survives untouched.
    fs::rename(directory_, aside());
    std::ofstream(directory_) << "not a folder";
  }
  // Only valid after breakFolder(); otherwise the aside folder does not exist and fs::rename
  // throws.
  void mendFolder() const {
    fs::remove(directory_);
    fs::rename(aside(), directory_);
  }

  // Every device a test starts from these options reads and saves stateFile(); tests copy them and
  // change single fields.
  pelora_sim::DeviceOptions options() const {
    pelora_sim::DeviceOptions result;
    result.steady = true;
    result.stateFile = stateFile();
    return result;
  }

  // Replaces the whole state file with `text`, adding no newline, so readFile() can later compare
  // byte for byte.
  void writeFile(const std::string& text) const { std::ofstream(stateFile()) << text; }

  std::string readFile() const {
    std::ifstream in(stateFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The message of the StateError that starting a device on the state file raises.
  std::string refusal(const fs::path& file) const {
    auto withFile = options();
    withFile.stateFile = file;
    try {
      pelora_sim::SimulatedDevice device(componentFile(), withFile);
    } catch (const pelora_sim::StateError& e) {
      return e.what();
    }
    return "(the device started)";
  }
  std::string refusal() const { return refusal(stateFile()); }

 private:
  // A sibling of directory_, outside it, so the folder can be moved there whole.
  fs::path aside() const { return directory_.string() + "-aside"; }

  fs::path directory_;
};

// The first block writes through a running simulator and ends it; the rest starts a bare device on
// the same file to see what it read back.
TEST_F(DeviceStateTest, ConfigurationSurvivesARestartAndVolatileValuesDoNot) {
  {
    RunningSimulator simulator(options());
    DeviceClient client(openLink(simulator, Transport::Udp));
    client.identify();
    ASSERT_TRUE(client.send("write_tag_descriptor_date", 0,
                            {{"tag", Value::String("KEPT")},
                             {"descriptor", Value::String("OVER A RESTART")},
                             {"date", Value::String("2027-01-31")}}));
    ASSERT_TRUE(client.send(
        "write_member_of_variable_array", 1,
        {{"variable_array_index", Value::Integer(18)}, {"simulation_value", Value::Single(8)}}));
    ASSERT_TRUE(
        client.send("write_member_of_variable_array", 3,
                    {{"unitLC1", Value::Integer(59)}, {"lc1AlarmThreshold", Value::Single(13.5)}}));
  }
  // Once the simulator is gone the saved descriptor is already in the file.
  EXPECT_NE(readFile().find("\"OVER A RESTART\""), std::string::npos);

  auto restarted = options();
  restarted.deviceId.reset();
  pelora_sim::SimulatedDevice device(componentFile(), restarted);
  EXPECT_EQ(device.value("tag"), Value::String("KEPT"));
  EXPECT_EQ(device.value("date"), Value::String("2027-01-31"));
  EXPECT_TRUE(sameWireValue(device.value("lc1AlarmThreshold"), Value::Single(13.5)));
  // simulation_value was written as 8 but comes back 0.
  EXPECT_TRUE(sameWireValue(device.value("simulation_value"), Value::Single(0)))
      << "a simulated current ends with the power";
  // The writes changed the configuration; the flag waits for command 38 over the restart.
  const auto reply = device.handle([&] {
    hart::Frame request;
    request.address = hart::Address::polling(0);
    request.command = 1;
    return request;
  }());
  ASSERT_TRUE(reply);
  EXPECT_NE(reply->data[1] & hart::device_status::kConfigurationChanged, 0);
  EXPECT_NE(reply->data[1] & hart::device_status::kColdStart, 0);
}

// Starting on a missing file writes one at once, holding the factory configuration and device id.
TEST_F(DeviceStateTest, AMissingFileIsMadeFromTheFactorySettings) {
  pelora_sim::SimulatedDevice device(componentFile(), options());
  const auto stored = pelora_sim::readStateFile(stateFile());
  EXPECT_EQ(stored.configuration.at("tag"), Value::String("PH-4711"));
  EXPECT_EQ(stored.deviceId, 1234567u);
  EXPECT_FALSE(stored.configuration.contains("sensor_value")) << "process values are not kept";
}

TEST_F(DeviceStateTest, StateFilesTheDeviceCannotTakeAreRefusedWithTheReason) {
  // Shared valid opening, so most cases differ from an accepted file in one field only.
  const std::string header = R"("format": "pelora-sim state", "version": 1, )";
  struct Case {
    std::string what;
    std::string text;
    std::string reason;
  };
  // Each reason is a fragment found in the message, so e.g. "300" only asks that the offending
  // number be named.
  const std::vector<Case> cases = {
      {"not JSON", "{ \"format\": ", "not JSON"},
      {"another program's file", R"({"name": "something else"})", "not a pelora-sim state file"},
      {"a later version", R"({"format": "pelora-sim state", "version": 2, "configuration": {}})",
       "version 2 is not known"},
      {"no configuration", "{" + header + R"("faults": {}})", "\"configuration\" is missing"},
      {"an unknown variable", "{" + header + R"("configuration": {"colour": 3}})",
       "\"colour\" is no configuration variable"},
      {"a process value", "{" + header + R"("configuration": {"sensor_value": 3}})",
       "\"sensor_value\" is no configuration variable"},
      {"a text for a number", "{" + header + R"("configuration": {"polling_address": "one"}})",
       "polling_address"},
      {"a number too large for its bytes",
       "{" + header + R"("configuration": {"response_preambles": 300}})", "300"},
      {"a unit the variable does not offer",
       "{" + header + R"("configuration": {"prime_unit": 60}})",
       "prime_unit: 60 is not one of 59, 36, 57, 32, 33"},
      {"a value beyond its range", "{" + header + R"("configuration": {"polling_address": 16}})",
       "polling_address: 16 is above the most allowed, 15"},
      {"a text that cannot be packed", "{" + header + R"("configuration": {"tag": "caf\u00e9"}})",
       "tag"},
      {"a date that is no date", "{" + header + R"("configuration": {"date": "31.12.2026"}})",
       "YYYY-MM-DD"},
      {"a fault on no status byte",
       "{" + header + R"("configuration": {}, "faults": {"device_status": 1}})",
       "no status byte device_status"},
      {"a fault beyond a byte",
       "{" + header + R"("configuration": {}, "faults": {"xmtr_specific_status_1": 256}})",
       "from 0 to 255"},
  };
  // Every case overwrites the same state file before the device is tried on it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(c.text);
    const std::string message = refusal();
    EXPECT_NE(message.find(stateFile().string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // A refused file must not be rewritten or repaired by the start attempt.
    EXPECT_EQ(readFile(), c.text) << "a refused file stays as it was";
  }
}

// One fault comes from the state file and one from the options, so the reply shows both sources.
TEST_F(DeviceStateTest, FaultsSetMoreStatusAvailableAndCommand48ReturnsThem) {
  writeFile(R"({"format": "pelora-sim state", "version": 1, "configuration": {},
                "faults": {"xmtr_specific_status_2": 16}})");
  auto withOption = options();
  withOption.faults["xmtr_specific_status_6"] = 0x04;
  RunningSimulator simulator(withOption);
  DeviceClient client(openLink(simulator, Transport::Tcp));
  client.identify();
  const auto reply = client.send("read_additional_transmitter_status");
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_NE(reply->status.deviceStatus & hart::device_status::kMoreStatusAvailable, 0);
  EXPECT_EQ(replyValue(*reply, "xmtr_specific_status_2"), Value::Integer(16));
  EXPECT_EQ(replyValue(*reply, "xmtr_specific_status_6"), Value::Integer(4));
  // A status byte with no fault on it reads 0.
  EXPECT_EQ(replyValue(*reply, "xmtr_specific_status_0"), Value::Integer(0));

  // A fault given on the command line is the device's now, not its configuration.
  ASSERT_TRUE(client.send("write_message", 0, {{"message", Value::String("SAVE")}}));
  const auto stored = pelora_sim::readStateFile(stateFile());
  EXPECT_EQ(stored.faults.at("xmtr_specific_status_2"), 16);
  EXPECT_FALSE(stored.faults.contains("xmtr_specific_status_6"));
}

// One simulator, two masters on different transports, each tracking its own flag.
TEST_F(DeviceStateTest, EachMasterHasItsOwnConfigurationChangedFlag) {
  RunningSimulator simulator(options());
  auto secondaryOptions = quickLink();
  secondaryOptions.primaryMaster = false;
  DeviceClient primary(openLink(simulator, Transport::Udp));
  DeviceClient secondary(openLink(simulator, Transport::Tcp, secondaryOptions));
  primary.identify();
  secondary.identify();
  // The secondary's address is switched to the secondary master only after identify(), so its
  // later requests go out as the secondary.
  secondary.address = secondary.address.withPrimaryMaster(false);
  constexpr auto kChanged = hart::device_status::kConfigurationChanged;

  ASSERT_TRUE(primary.send("write_message", 0, {{"message", Value::String("CHANGED")}}));
  ASSERT_TRUE(primary.send("reset_configuration_change_flag"));
  // The primary's reset clears its own flag only; the secondary still sees the change.
  EXPECT_EQ(primary.send("read_pv")->status.deviceStatus & kChanged, 0);
  EXPECT_NE(secondary.send("read_pv")->status.deviceStatus & kChanged, 0)
      << "the secondary master has not reset its flag";
  ASSERT_TRUE(secondary.send("reset_configuration_change_flag"));
  EXPECT_EQ(secondary.send("read_pv")->status.deviceStatus & kChanged, 0);
}

TEST_F(DeviceStateTest, AddressingByPollingAddressUniqueAddressAndTag) {
  RunningSimulator simulator(options());
  DeviceClient client(openLink(simulator, Transport::Udp));
  client.identify();
  ASSERT_TRUE(client.send("write_polling_address", 0, {{"polling_address", Value::Integer(5)}}));

  // A short frame to the old address goes unanswered; to the new one it is answered.
  auto quiet = quickLink();
  // A short timeout and no retries make the unanswered request fail quickly with kTimeout.
  quiet.replyTimeout = std::chrono::milliseconds(200);
  quiet.retries = 0;
  DeviceClient other(openLink(simulator, Transport::Udp, quiet));
  other.address = hart::Address::polling(0);
  const auto unanswered = other.send("read_unique_identifier");
  ASSERT_FALSE(unanswered);
  EXPECT_EQ(unanswered.error().code, hart::Errc::kTimeout);
  other.address = hart::Address::polling(5);
  EXPECT_TRUE(other.send("read_unique_identifier"));

  // Command 11 to the broadcast address is answered by the device with that tag only.
  other.address = hart::Address::fromUniqueBytes({0x80, 0, 0, 0, 0});
  // A tag that is not the device's gets no answer, so the send fails.
  EXPECT_FALSE(other.send("read_unique_identifier_with_tag", 0, {{"tag", Value::String("OTHER")}}));
  const auto found =
      other.send("read_unique_identifier_with_tag", 0, {{"tag", Value::String("PH-4711")}});
  ASSERT_TRUE(found) << found.error().message;
  // The answer carries the factory device id, showing the right device replied.
  EXPECT_EQ(replyValue(*found, "device_id"), Value::Long(1234567));
}

// A change is the device's only once the state file holds it. One that cannot be saved is
// answered with a code the command lists for it, and leaves the value, the configuration
// changed flag and the file as they were, over command 42 and a restart too; what went
// wrong is the device's last error for that one request.
TEST_F(DeviceStateTest, AWriteThatCannotBeSavedChangesNothing) {
  // Each case starts a fresh simulator on the same state file; since nothing gets saved, the file
  // is the same for every case.
  constexpr auto kChanged = hart::device_status::kConfigurationChanged;
  struct Case {
    std::string command;
    int transaction;
    std::map<std::string, Value> values;
    std::string variable;
    int responseCode;
  };
  // Fields: the command, its transaction, the values to write, the variable watched, and the
  // response code expected when the save fails.
  const std::vector<Case> cases = {
      {"write_tag_descriptor_date",
       0,
       {{"tag", Value::String("LOST")},
        {"descriptor", Value::String("NEVER SAVED")},
        {"date", Value::String("2027-01-31")}},
       "tag",
       6},
      {"write_polling_address", 0, {{"polling_address", Value::Integer(5)}}, "polling_address", 6},
      {"write_pv_damping_value",
       0,
       {{"sensor_damping_value", Value::Single(5)}},
       "sensor_damping_value",
       6},
      {"write_pv_range_values",
       0,
       {{"input_units", Value::Integer(59)},
        {"input_upper_value", Value::Single(12)},
        {"input_lower_value", Value::Single(2)}},
       "input_upper_value",
       6},
      // The command lists no device error: "in write protect mode" says it keeps nothing.
      {"write_member_of_variable_array",
       3,
       {{"unitLC1", Value::Integer(59)}, {"lc1AlarmThreshold", Value::Single(13.5)}},
       "lc1AlarmThreshold",
       7},
      {"write_member_of_variable_array",
       1,
       {{"variable_array_index", Value::Integer(18)}, {"simulation_value", Value::Single(8)}},
       "simulation_value",
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.variable);
    // Reads a variable through onDevice while the simulator runs, without a request on the link.
    const auto held = [](RunningSimulator& simulator, const std::string& name) {
      return simulator.onDevice(
          [&](pelora_sim::SimulatedDevice& device) { return device.value(name); });
    };
    const auto lastError = [](RunningSimulator& simulator) {
      return simulator.onDevice(
          [](pelora_sim::SimulatedDevice& device) { return device.lastError(); });
    };
    // Held in an optional so the simulator can be stopped at a chosen point, before the folder is
    // mended and a new device opens the file.
    std::optional<RunningSimulator> simulator(std::in_place, options());
    DeviceClient client(openLink(*simulator, Transport::Tcp));
    client.identify();
    // Value and file are noted before the folder is broken; every check compares against these.
    const Value before = held(*simulator, c.variable);
    const std::string fileBefore = readFile();

    // Until mendFolder() no file can be made in the state file's folder, so every save fails.
    breakFolder();
    const auto refused = client.send(c.command, c.transaction, c.values);
    // lastError is read after the refused write and again after the next request, to show the
    // error belongs to one request only.
    const std::string error = lastError(*simulator);
    const Value afterWrite = held(*simulator, c.variable);
    const auto next = client.send("read_pv");
    const std::string errorOfNext = lastError(*simulator);
    // A master reset with the folder still broken must bring back the saved value, not the unsaved
    // one.
    const auto reset = client.send("perform_master_reset_42");
    const Value afterReset = held(*simulator, c.variable);
    // Checks come only after the folder is mended and the simulator stopped, so an ASSERT that
    // ends the test early leaves no plain file in place of the folder.
    simulator.reset();
    mendFolder();

    // The refusal is an answered request with a response code, not a link error.
    ASSERT_TRUE(refused) << refused.error().message;
    EXPECT_EQ(refused->status.responseCode, c.responseCode);
    EXPECT_EQ(refused->status.deviceStatus & kChanged, 0);
    EXPECT_TRUE(sameWireValue(afterWrite, before));
    EXPECT_NE(error.find(stateFile().string()), std::string::npos) << error;
    EXPECT_NE(error.find("changed nothing"), std::string::npos) << error;
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(next->status.deviceStatus & kChanged, 0);
    EXPECT_EQ(errorOfNext, "") << "the error belongs to the request that met it";
    ASSERT_TRUE(reset) << reset.error().message;
    EXPECT_TRUE(sameWireValue(afterReset, before))
        << "command 42 kept a value that was never saved";
    EXPECT_EQ(readFile(), fileBefore);
    // A device started on the mended folder reads the file as it was before the failed write.
    pelora_sim::SimulatedDevice restarted(componentFile(), options());
    if (c.variable != "simulation_value") {  // a simulated current ends with the power anyway
      EXPECT_TRUE(sameWireValue(restarted.value(c.variable), before));
    }
  }
}

TEST_F(DeviceStateTest, AResetOfTheChangedFlagThatCannotBeSavedKeepsTheFlag) {
  constexpr auto kChanged = hart::device_status::kConfigurationChanged;
  RunningSimulator simulator(options());
  DeviceClient client(openLink(simulator, Transport::Udp));
  client.identify();
  ASSERT_TRUE(client.send("write_message", 0, {{"message", Value::String("CHANGED")}}));
  const std::string fileBefore = readFile();

  // Both requests run while no save can succeed.
  breakFolder();
  const auto refused = client.send("reset_configuration_change_flag");
  const auto next = client.send("read_pv");
  mendFolder();

  ASSERT_TRUE(refused) << refused.error().message;
  // Refused with code 6, and the flag stays set in this reply and the next.
  EXPECT_EQ(refused->status.responseCode, 6);
  EXPECT_NE(refused->status.deviceStatus & kChanged, 0);
  ASSERT_TRUE(next) << next.error().message;
  EXPECT_NE(next->status.deviceStatus & kChanged, 0);
  EXPECT_EQ(readFile(), fileBefore);
  // Once the file can be written again, the reset is taken and kept.
  ASSERT_TRUE(client.send("reset_configuration_change_flag"));
  EXPECT_EQ(client.send("read_pv")->status.deviceStatus & kChanged, 0);
  // Once the save succeeds the file records the flag as cleared for the primary master.
  EXPECT_FALSE(pelora_sim::readStateFile(stateFile()).changedForPrimary);
}

TEST_F(DeviceStateTest, StateFilesThatCannotBeWrittenAreRefusedAtStart) {
  const std::string valid = R"({"format": "pelora-sim state", "version": 1, "configuration": {}})";
  struct Case {
    std::string what;
    std::function<fs::path()> make;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a read-only file",
       [&] {
         writeFile(valid);
         // Read permission for all and write for none gives mode 0444, which the reason expects to
         // see.
         fs::permissions(stateFile(),
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return stateFile();
       },
       "read-only (mode 0444)"},
      {"a folder",
       [&] {
         // A folder sits where the state file would be.
         fs::create_directory(directory() / "folder.json");
         return directory() / "folder.json";
       },
       "is a folder, not a file"},
      {"a file in place of its folder",
       [&] {
         std::ofstream(directory() / "plain") << "a file";
         // The state file's parent path is a plain file, so nothing can be created under it.
         return directory() / "plain" / "state.json";
       },
       "cannot make files in its folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = c.make();
    const std::string message = refusal(file);
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  // After all cases the read-only file still holds the valid text and the folder still exists.
  EXPECT_EQ(readFile(), valid) << "a refused file stays as it was";
  EXPECT_TRUE(fs::is_directory(directory() / "folder.json"));
}

TEST_F(DeviceStateTest, SavesCutShortLeaveNothingBehindAfterTheNextStart) {
  // Left-overs are a dot, "state.json", a dot and six letters or digits; each kept name differs in
  // one point: suffix length, another base name, or no leading dot.
  const std::vector<std::string> leftOvers = {".state.json.a1B2c3", ".state.json.ZZZZZZ"};
  const std::vector<std::string> kept = {".state.json.bak", ".state.json.ABCDEFG",
                                         ".other.json.ABCDEF", "state.json.ABCDEF"};
  // Each holds the start of a state file, as a save cut short would leave it.
  for (const auto& name : leftOvers) std::ofstream(directory() / name) << "{ \"format\"";
  for (const auto& name : kept) std::ofstream(directory() / name) << "not ours";
  // A folder matching the left-over pattern must be left alone.
  fs::create_directory(directory() / ".state.json.QWERTY");

  pelora_sim::SimulatedDevice device(componentFile(), options());
  for (const auto& name : leftOvers) EXPECT_FALSE(fs::exists(directory() / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(directory() / name)) << name;
  EXPECT_TRUE(fs::is_directory(directory() / ".state.json.QWERTY")) << "a folder is not ours";
}

TEST_F(DeviceStateTest, TheFileKeepsItsModeAcrossSaves) {
  constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
  constexpr auto kGroupReads = kOwnerOnly | fs::perms::group_read;
  { pelora_sim::SimulatedDevice made(componentFile(), options()); }
  // A new state file is readable and writable by its owner only.
  EXPECT_EQ(fs::status(stateFile()).permissions(), kOwnerOnly) << "a new file is the owner's";

  // Group read is added; the later save must keep it and not fall back to owner-only.
  fs::permissions(stateFile(), kGroupReads);
  RunningSimulator simulator(options());
  DeviceClient client(openLink(simulator, Transport::Udp));
  client.identify();
  const auto written = client.send("write_message", 0, {{"message", Value::String("MODE KEPT")}});
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ(written->status.responseCode, 0);
  EXPECT_NE(readFile().find("MODE KEPT"), std::string::npos);
  EXPECT_EQ(fs::status(stateFile()).permissions(), kGroupReads);
}

// Requests of every length to every command of the description, as a faulty or hostile
// master may send them: the device answers each without failing inside, and keeps no
// diagnostics of them (a long-running device must not grow with its requests).
TEST_F(DeviceStateTest, AnyRequestDataLeavesTheDeviceWhole) {
  pelora_sim::SimulatedDevice device(componentFile(), options());
  // The host's log must stay empty after every request.
  const auto& log = device.layouts().host().log();
  for (const auto& command : device.layouts().commands()) {
    // Lengths from none to 25 bytes, each filled with one of three byte values.
    for (const std::size_t length : {0u, 1u, 2u, 3u, 9u, 24u, 25u}) {
      for (const std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0x3b}, std::uint8_t{0xff}}) {
        SCOPED_TRACE(command.name + ", " + std::to_string(length) + " bytes of " +
                     std::to_string(fill));
        hart::Frame request;
        // The unique address makes each request addressed to this device only.
        request.address = device.uniqueAddress();
        request.command = static_cast<std::uint8_t>(command.number);
        request.data.assign(length, fill);
        const auto reply = device.handle(request);
        // Command 11 is answered only by the device whose tag it carries.
        EXPECT_TRUE(reply || (command.number == 11 && length >= 6));
        EXPECT_EQ(device.lastError(), "");
        // Nothing is logged for any request.
        EXPECT_EQ(log.lines().size(), 0u) << log.lines().front();
      }
    }
  }
}

// The date a write carries is a day of the calendar, or the write is refused and the
// device keeps its date (it could not send the day back in a reply).
TEST_F(DeviceStateTest, AWrittenDateIsADayOfTheCalendar) {
  pelora_sim::SimulatedDevice device(componentFile(), options());
  const Value before = device.value("date");
  hart::Frame request;
  request.address = device.uniqueAddress();
  request.command = 18;  // tag, descriptor and date
  // Tag and descriptor are 6 and 12 zero bytes; then day 30, month 2 and year 126, i.e. 1900 + 126
  // = 2026.
  request.data.assign(6 + 12, 0);
  for (const std::uint8_t byte : {std::uint8_t{30}, std::uint8_t{2}, std::uint8_t{126}}) {
    request.data.push_back(byte);  // 30 February 2026
  }
  const auto reply = device.handle(request);
  ASSERT_TRUE(reply);
  ASSERT_GE(reply->data.size(), 2u);
  // A nonzero first reply byte means the write was refused.
  EXPECT_NE(reply->data[0], 0) << "the device took 30 February";
  EXPECT_EQ(device.value("date"), before);
  // A refused date is not recorded as a device error.
  EXPECT_EQ(device.lastError(), "");
}

}  // namespace
}  // namespace dd::testing
