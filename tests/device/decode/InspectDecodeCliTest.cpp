// ddinspect decode as a person runs it: telegrams captured from the simulated transmitter
// (and a few broken by hand from them), their exit codes and the lines that matter, in the
// order they must come; --json and --stdin; and one telegram captured while the test runs,
// its values compared with what the simulator holds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "RunInspector.hpp"
#include "SimulatorSupport.hpp"
#include "TestNames.hpp"
#include "device/TelegramDecoding.hpp"

namespace {

using dd::testing::containsInOrder;
using Outcome = dd::testing::InspectorRun;

// Thin wrapper so each call reads like the command line a person types; the runs with --stdin call
// runInspector directly to pass the capture as standard input.
Outcome ddinspect(const std::vector<std::string>& arguments) {
  return dd::testing::runInspector(arguments);
}

using Case = dd::testing::InspectorCase;

// Captured between a host and pelora-sim over HART-IP (steady process values, device id
// 1234567): request and reply of each exchange.
const std::string kCommand0Request = "02 80 00 00 82";
// The reply to kCommand0Request; the "command 0 answered" case expects manufacturer_id,
// device_type and a three-byte device_id among its items, and the HART 7 test reads it as a reply
// without the fields HART 7 appends.
const std::string kCommand0Reply = "06 80 00 0E 00 20 FE 11 98 05 05 01 17 01 00 12 D6 87 8B";
// A command 1 request to the unique address of the same device; the hex-form cases give these same
// bytes without blanks or with 0x and colons, and the bad check byte case keeps every byte but the
// last, expecting 0xc9 there.
const std::string kCommand1Request = "82 91 98 12 D6 87 01 00 C9";
// Command 0 of a HART 7 device: hardware revision 9 and physical signaling 6 in byte 7 (4E),
// and the ten bytes HART 7 appends (response preambles 5, 4 device variables, 42 changes,
// extended status 0, manufacturer and private label 38, profile 1).
const std::string kHart7Command0Reply =
    "86 A1 2D 01 02 03 00 18 00 00 FE E1 2D 05 07 03 0C 4E 00 01 02 03 05 04 00 2A 00 00 26 00 26 01 49";
// Command 3 with its values and their units; the case expects the current in mA, the primary value
// in pH and the second sensor value in degC, each unit coming from a unit item of the same reply.
const std::string kCommand3Reply =
    "86 91 98 12 D6 87 03 10 00 00 41 40 00 00 3B 40 E0 00 00 20 41 C8 00 00 EC";
// The tag, descriptor and date of command 13; the literal is split over two lines only for its
// length.
const std::string kCommand13Reply =
    "86 91 98 12 D6 87 0D 17 00 00 40 8B 74 DF 1C 60 40 53 0F 48 18 13 81 02 20 82 08 20 01 0C 7E "
    "EF";
// A request of command 144 whose transaction the decoder chooses through the INDEX item, expected
// to decode as variable_array_index = 18; kIndex18Reply is its answer, used again by the JSON
// test.
const std::string kIndex18Request = "82 91 98 12 D6 87 90 01 12 4B";
const std::string kIndex18Reply = "86 91 98 12 D6 87 90 08 00 00 12 FB 00 00 00 00 BD";
// A reply of the same transaction for index value 34, whose element decodes as the enumerated item
// version rather than as a current.
const std::string kIndex34Reply = "86 91 98 12 D6 87 90 05 00 00 22 FB 03 83";
// A request of command 144 whose first data byte is the leading constant 118, so the decoder
// chooses transaction 4 without any index; its reply is matched by the reply constant at data byte
// 2.
const std::string kTransaction4Request = "82 91 98 12 D6 87 90 01 76 2F";
const std::string kTransaction4Reply = "86 91 98 12 D6 87 90 08 00 00 76 3B 41 40 00 00 18";
// A write of command 145 through the index, and its answer, which the case expects to show the
// value 12.50 mA again together with device status 0x48.
const std::string kWrite18Request = "82 91 98 12 D6 87 91 06 12 FB 41 48 00 00 BF";
const std::string kWrite18Reply = "86 91 98 12 D6 87 91 08 00 48 12 FB 41 48 00 00 FD";
// A write whose threshold is shown in pH because the unit item of the same telegram says so, not a
// unit taken from elsewhere.
const std::string kWriteThresholdRequest = "82 91 98 12 D6 87 91 06 75 3B 41 18 00 00 48";
// The request of a refused write; in the stdin capture it comes just before kRefused145Reply,
// which is how that status-only reply gets a transaction there while alone it gets none.
const std::string kRefused145Request = "82 91 98 12 D6 87 91 06 12 FB 41 B8 00 00 4F";
const std::string kRefused145Reply = "86 91 98 12 D6 87 91 02 03 48 14";
// A refused write of command 6 that answers with the two status bytes alone; command 6 has only
// transaction 0, so the transaction is still known.
const std::string kRefusedPollingAddressReply = "86 91 98 12 D6 87 06 02 02 48 82";
// Broken by hand from those (check bytes made anew).
const std::string kCommunicationError = "86 91 98 12 D6 87 01 02 88 00 47";
// A reply of a command number the description does not have, so every data byte after the two
// status bytes is reported as not decoded.
const std::string kCommand200Reply = "86 91 98 12 D6 87 C8 04 00 00 12 34 26";
// Command 3 cut to 14 data bytes while its layout needs 16, so the last item keeps the two bytes
// that arrived and is marked missing.
const std::string kCommand3Short =
    "86 91 98 12 D6 87 03 0E 00 00 41 40 00 00 3B 40 E0 00 00 20 41 C8 F2";
// Command 1 with three data bytes beyond its layout, reported from data byte 7 as not decoded.
const std::string kCommand1Longer = "86 91 98 12 D6 87 01 0A 00 00 3B 40 E0 00 00 01 02 03 5C";
// The index reply of kIndex18Reply with 5 where the layout expects the constant 251; the decode
// goes on and reports the mismatch as a problem.
const std::string kConstantDiffers = "86 91 98 12 D6 87 90 08 00 00 12 05 00 00 00 00 43";
// A request whose index value 0 selects no element the layout can use, so the byte after the index
// is left undecoded.
const std::string kNoElement = "82 91 98 12 D6 87 90 02 00 42 18";
// A command 48 reply with status bits set, used to check the texts of bit-enumerated items.
const std::string kCommand48Faults =
    "86 91 98 12 D6 87 30 18 00 10 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 F1";

// clang-format off
const Case kCases[] = {
    {"command 0 asked at polling address 0", {"decode", kCommand0Request}, 0,
     {"request (STX), command 0 read_unique_identifier", "bytes", kCommand0Request,
      "delimiter", "0x02  request (STX), polling address", "address", "80  polling address 0; primary master",
      "command", "0  read_unique_identifier", "byte count", "0", "check byte", "0x82  OK",
      "transaction", "0  (the command's only transaction)"}, {}},
    {"command 0 answered", {"decode", kCommand0Reply}, 0,
     {"reply (ACK), command 0 read_unique_identifier", "byte count     14",
      "response code  0  No specific error (success)",
      "device status  0x20: A reset or self test of the field device has occurred",
      "data items:", "#", "byte", "item", "type", "bytes", "value",
      "1   0     response_code", "ENUMERATED 1", "00", "0 (Success)",
      "3   2     constant 254", "constant", "FE", "254",
      "manufacturer_id", "ENUMERATED 1", "11", "17 (Quell + Mark)",
      "device_type", "98", "152 (KLV 610)",
      "device_id", "UNSIGNED_INTEGER 3", "12 D6 87"}, {}},
    {"the values of command 3 with their units", {"decode", kCommand3Reply}, 0,
     {"reply (ACK), command 3 read_dynamic_variables_and_pv_current",
      "address        91 98 12 D6 87  unique: manufacturer 0x11, device type 0x98, device id 1234567 (0x12D687), the described device type; primary master",
      "analog_value", "FLOAT", "41 40 00 00", "12.00 mA",
      "prime_unit", "3B", "59 (pH)",
      "sensor_value", "40 E0 00 00", "7.0000 pH",
      "sensor2_digital_units", "20", "32 (degC)",
      "sensor2_value", "41 C8 00 00", "25.0 degC"}, {}},
    {"texts and a date", {"decode", kCommand13Reply}, 0,
     {"tag", "PACKED_ASCII 8", "40 8B 74 DF 1C 60", "\"PH-4711\"",
      "descriptor", "PACKED_ASCII 16", "\"PELORA S PH\"", "date", "DATE 3", "01 0C 7E", "\"2026-12-01\""}, {}},
    {"status bits with their texts", {"decode", kCommand48Faults}, 0,
     {"device status  0x10: Field device has more status available [more status available]",
      "xmtr_specific_status_0", "BIT_ENUMERATED 1", "05", "0x05 (0x01; Data error in EEPROM)"}, {}},
    {"hex without blanks", {"decode", "82919812D6870100C9"}, 0,
     {"request (STX), command 1 read_pv", "bytes        82 91 98 12 D6 87 01 00 C9"}, {}},
    {"hex with 0x and colons", {"decode", "0x82:0x91:0x98:0x12:0xd6:0x87:0x01:0x00:0xc9"}, 0,
     {"request (STX), command 1 read_pv"}, {}},
    {"preambles", {"decode", "FF FF FF FF FF " + kCommand1Request}, 0,
     {"bytes", "FF FF FF FF FF 82", "preambles    5", "delimiter    0x82"}, {}},
    {"the index transaction of 144 asked", {"decode", kIndex18Request}, 0,
     {"request (STX), command 144 read_member_of_variable_array",
      "transaction  1  (the transaction with the INDEX item variable_array_index: the first data byte 18 is no transaction's leading constant)",
      "index        variable_array_index = 18",
      "1  0     variable_array_index  INDEX 1  12     18     [info, index]"}, {}},
    {"the index transaction of 144 answered", {"decode", kIndex18Reply}, 0,
     {"transaction    1  (the transaction with the INDEX item variable_array_index: no other transaction's reply constants match)",
      "index          variable_array_index = 18",
      "variable_array_index", "12", "18", "constant 251", "FB", "251",
      "simulation_value", "FLOAT", "00 00 00 00", "0.00 mA"}, {}},
    {"another element of 144", {"decode", kIndex34Reply}, 0,
     {"index          variable_array_index = 34", "version", "ENUMERATED 1", "03", "3 (Pelora610)"}, {}},
    {"a fixed transaction of 144 asked", {"decode", kTransaction4Request}, 0,
     {"transaction  4  (the first data byte 118 is its leading constant)", "constant 118", "76", "118"}, {}},
    {"a fixed transaction of 144 answered", {"decode", kTransaction4Reply}, 0,
     {"transaction    4  (its reply constants match: 118 at data byte 2)",
      "constant 118", "unitLC2", "3B", "59 (pH)", "lc2AlarmThreshold", "41 40 00 00", "12.00 pH"}, {}},
    {"a write of 145 through the index", {"decode", kWrite18Request}, 0,
     {"request (STX), command 145 write_member_of_variable_array", "transaction  1",
      "index        variable_array_index = 18", "variable_array_index", "[info, index]",
      "constant 251", "simulation_value", "41 48 00 00", "12.50 mA"}, {}},
    {"the write of 145 answered", {"decode", kWrite18Reply}, 0,
     {"transaction    1", "device status  0x48:", "simulation_value", "12.50 mA"}, {}},
    {"a threshold shown in the unit its telegram carries", {"decode", kWriteThresholdRequest}, 0,
     {"transaction  3  (the first data byte 117 is its leading constant)",
      "unitLC1", "59 (pH)", "lc1AlarmThreshold", "41 18 00 00", "9.50 pH"}, {}},
    {"a refused write answers with status alone", {"decode", kRefusedPollingAddressReply}, 0,
     {"reply (ACK), command 6 write_polling_address", "transaction    0",
      "response code  2  Invalid selection (data-entry error)",
      "device status  0x48: Analog output 1 and its digital representation are in fixed mode",
      "the device answered with the two status bytes alone",
      "response_code", "02", "2", "device_status", "48", "0x48"}, {}},
    {"status alone of 145 tells no transaction", {"decode", kRefused145Reply}, 0,
     {"transaction    not determined  (a reply of status alone does not tell which transaction it answers)",
      "response code  3  Value was too high (data-entry error)",
      "the device answered with the two status bytes alone"}, {}},
    {"texts in German", {"decode", "--lang", "de", kRefused145Reply}, 0,
     {"response code  3  Wert war zu hoch (data-entry error)",
      "device status  0x48: Analogausgang 1"}, {}},
    {"a communication error", {"decode", kCommunicationError}, 0,
     {"reply (ACK), command 1 read_pv", "communication error  0x88  longitudinal parity"}, {}},
    {"a command not in the description", {"decode", kCommand200Reply}, 0,
     {"reply (ACK), command 200 not in the description", "command        200  not in the description",
      "response code  0 (success)", "device status  0x00 (no bit set)",
      "2 bytes from data byte 2 not decoded (the command is not in the description): 12 34",
      "problems:", "command 200 is not in the description"}, {}},
    {"a reply shorter than its layout", {"decode", kCommand3Short}, 0,
     {"sensor_value", "7.0000 pH", "sensor2_value", "FLOAT", "41 C8", "(missing: 2 of 4 bytes present)",
      "problems:", "reply data of 14 bytes, the layout needs 16: missing sensor2_value"}, {}},
    {"bytes beyond the layout", {"decode", kCommand1Longer}, 0,
     {"sensor_value", "7.0000 pH", "3 bytes from data byte 7 not decoded (beyond the layout): 01 02 03"}, {}},
    {"a constant that differs", {"decode", kConstantDiffers}, 0,
     {"constant 251", "05", "5  ! constant 251 expected, 5 received", "simulation_value", "0.00 mA",
      "problems:", "constant 251 expected, 5 received (data byte 3)"}, {}},
    {"an index of no element", {"decode", kNoElement}, 0,
     {"index        variable_array_index = 0", "variable_array_index",
      "1 byte from data byte 1 not decoded (the layout could not be made): 42",
      "problems:", "the index variable_array_index = 0 selects no element the layout can use"}, {}},
    {"a bad check byte", {"decode", "82 91 98 12 d6 87 01 00 a3"}, 2,
     {}, {"ddinspect: error: the bytes are no HART frame: check byte 0xa3, expected 0xc9"}},
    {"a frame cut short", {"decode", "82 91 98 12 d6 87 01 02 00"}, 2,
     {}, {"the bytes are no HART frame: byte count 2 announces"}},
    {"no delimiter", {"decode", "05 00 00 00 05"}, 2, {}, {"the bytes are no HART frame: delimiter 0x05 is no frame type"}},
    {"no hex", {"decode", "82", "9g"}, 2, {}, {"\"9g\" is no hex: write bytes as pairs of hex digits"}},
    {"an odd number of digits", {"decode", "82 919"}, 2, {}, {"\"919\" has an odd number of hex digits"}},
    {"no telegram", {"decode"}, 2, {}, {"give the telegram as hex"}},
    {"a telegram and --stdin", {"decode", "--stdin", kCommand1Request}, 2, {}, {"not both"}},
    {"an unknown language", {"decode", "--lang", "xx", kCommand1Request}, 2, {}, {"unknown language \"xx\""}},
    {"the help", {"decode", "--help"}, 0,
     {"Decode a captured request or reply telegram", "HEX", "--stdin", "--set", "--lang",
      "Example: ddinspect decode 82 91 98 12 d6 87 01 00 c9", "problems"}, {}},
};
// clang-format on

class InspectDecodeCliTest : public ::testing::TestWithParam<Case> {};

// Each case runs ddinspect once and is checked by the same shared checker as the commands test;
// the failing cases exit with code 2 and name only a fragment of their error.
TEST_P(InspectDecodeCliTest, ExitsAndPrintsAsExpected) {
  dd::testing::expectInspectorCase(GetParam(), "the telegram is wrong");
}

// The test name of each case is made from its label, and gtest refuses duplicate parameter names,
// so labels must stay distinct after conversion.
INSTANTIATE_TEST_SUITE_P(Cases, InspectDecodeCliTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return dd::testing::testName(p.param.label); });

// The JSON form carries what the text output shows for the index reply, as named fields: frame,
// command, the transaction with how it was chosen, the index, status, items and problems.
TEST(InspectDecodeJsonTest, EverythingForPrograms) {
  const Outcome run = ddinspect({"--json", "decode", kIndex18Reply});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out);
  // bytes is the telegram in the same spaced upper-case pairs that the text output shows for hex
  // given without blanks.
  EXPECT_EQ(d["bytes"], kIndex18Reply);
  EXPECT_EQ(d["frame"]["type"], "reply");
  EXPECT_EQ(d["frame"]["typeName"], "ACK");
  EXPECT_EQ(d["frame"]["delimiter"], 0x86);
  EXPECT_EQ(d["frame"]["address"]["form"], "unique");
  // The device id is the last three address bytes read as one number, 0x12D687 = 1234567, the same
  // value the text address line prints.
  EXPECT_EQ(d["frame"]["address"]["deviceId"], 1234567);
  EXPECT_EQ(d["frame"]["address"]["manufacturer"], 0x11);
  EXPECT_EQ(d["frame"]["address"]["primaryMaster"], true);
  // byteCount counts only the data bytes; item offsets count from the first of them, so items[2]
  // at offset 2 comes right after the two status bytes at offsets 0 and 1.
  EXPECT_EQ(d["frame"]["byteCount"], 8);
  EXPECT_EQ(d["frame"]["checkByte"], 0xBD);
  EXPECT_EQ(d["frame"]["checkByteOk"], true);
  EXPECT_EQ(d["command"]["name"], "read_member_of_variable_array");
  EXPECT_EQ(d["command"]["number"], 144);
  EXPECT_EQ(d["command"]["inDescription"], true);
  EXPECT_EQ(d["transaction"]["number"], 1);
  EXPECT_EQ(d["transaction"]["chosenBy"], "index");
  EXPECT_EQ(d["index"]["variable"], "variable_array_index");
  EXPECT_EQ(d["index"]["value"], 18);
  EXPECT_EQ(d["status"]["communicationError"], false);
  EXPECT_EQ(d["status"]["responseCode"]["value"], 0);
  EXPECT_EQ(d["status"]["responseCode"]["text"], "No specific error");
  EXPECT_EQ(d["status"]["deviceStatus"]["value"], 0);
  EXPECT_EQ(d["statusOnly"], false);
  const auto& items = d["items"];
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[2]["name"], "variable_array_index");
  EXPECT_EQ(items[2]["offset"], 2);
  // The constant 251 has no item behind it, so its name is null and the number is given under
  // constant.
  EXPECT_TRUE(items[3]["name"].is_null());
  EXPECT_EQ(items[3]["constant"], 251);
  EXPECT_EQ(items[4]["name"], "simulation_value");
  EXPECT_EQ(items[4]["type"], "FLOAT");
  EXPECT_EQ(items[4]["wireSize"], 4);
  EXPECT_EQ(items[4]["bytes"], "00 00 00 00");
  // value holds the number and text its formatted digits; the unit comes separately, where the
  // text output writes "0.00 mA".
  EXPECT_EQ(items[4]["value"], 0.0);
  EXPECT_EQ(items[4]["text"], "0.00");
  EXPECT_EQ(items[4]["unit"], "mA");
  EXPECT_EQ(items[4]["missing"], false);
  // extraBytes is null when every data byte belongs to the layout, while problems stays an empty
  // array rather than being left out.
  EXPECT_TRUE(d["extraBytes"].is_null());
  EXPECT_EQ(d["problems"], nlohmann::json::array());
}

// The JSON form of what does not fit: an item cut short, a communication error and a command
// outside the description.
TEST(InspectDecodeJsonTest, WhatDoesNotFitForPrograms) {
  const Outcome run = ddinspect({"--json", "decode", kCommand3Short});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out);
  // The missing item keeps the two bytes that arrived but has no value, and the one problem is the
  // length problem the text case shows.
  const auto& last = d["items"].back();
  EXPECT_EQ(last["name"], "sensor2_value");
  EXPECT_EQ(last["missing"], true);
  EXPECT_EQ(last["bytes"], "41 C8");
  EXPECT_TRUE(last["value"].is_null());
  ASSERT_EQ(d["problems"].size(), 1u);

  // A communication error still exits 0, like every frame that could be read; the summary 0x88
  // comes with its text and no items are decoded.
  const Outcome error = ddinspect({"--json", "decode", kCommunicationError});
  ASSERT_EQ(error.exitCode, 0) << error.err;
  const auto e = nlohmann::json::parse(error.out);
  EXPECT_EQ(e["status"]["communicationError"], true);
  EXPECT_EQ(e["status"]["summary"], 0x88);
  EXPECT_EQ(e["status"]["communicationErrors"], "longitudinal parity");
  EXPECT_EQ(e["items"], nlohmann::json::array());

  // No exit code is asserted here, but parse would throw if the output were no JSON; name and
  // transaction are null, and every data byte after the two status bytes lands in extraBytes from
  // offset 2.
  const Outcome unknown = ddinspect({"--json", "decode", kCommand200Reply});
  const auto u = nlohmann::json::parse(unknown.out);
  EXPECT_EQ(u["command"]["inDescription"], false);
  EXPECT_TRUE(u["command"]["name"].is_null());
  EXPECT_TRUE(u["transaction"]["number"].is_null());
  EXPECT_EQ(u["extraBytes"]["bytes"], "12 34");
  EXPECT_EQ(u["extraBytes"]["offset"], 2);
}

// The command 0 fields are read for themselves: a reply with the appended HART 7 bytes gets a
// hart7 object, a reply without them has hart7 null, and a request has no command0 at all.
TEST(InspectDecodeCliTest, Command0IsReadAsHart5AndHart7DefineIt) {
  const Outcome hart7 = ddinspect({"--json", "decode", kHart7Command0Reply});
  ASSERT_EQ(hart7.exitCode, 0) << hart7.err;
  const auto fields = nlohmann::json::parse(hart7.out)["command0"];
  EXPECT_EQ(fields["hardwareRevision"], 9);
  EXPECT_EQ(fields["physicalSignaling"]["code"], 6);
  EXPECT_EQ(fields["hart7"]["responsePreambles"], 5);
  EXPECT_EQ(fields["hart7"]["maxDeviceVariables"], 4);
  EXPECT_EQ(fields["hart7"]["configurationChangeCounter"], 42);
  EXPECT_EQ(fields["hart7"]["manufacturer"]["code"], 38);
  EXPECT_EQ(fields["hart7"]["deviceProfile"], 1);

  // The text form prints the same fields under their own heading, with hardware revision, physical
  // signaling and configuration changes in that order.
  const Outcome text = ddinspect({"decode", kHart7Command0Reply});
  EXPECT_TRUE(containsInOrder(text.out, {"command 0 as HART reads it:", "hardware revision   9",
                                         "physical signaling  6", "config changes      42"}))
      << text.out;

  // A HART 5 reply has none of the fields HART 7 appends; a request has no command 0 fields.
  const Outcome hart5 = ddinspect({"--json", "decode", kCommand0Reply});
  const auto five = nlohmann::json::parse(hart5.out)["command0"];
  EXPECT_TRUE(five["hart7"].is_null());
  // The parsed value is a temporary non-const json, and operator[] on it gives null for a key that
  // is absent as well as for one set to null, so both outcomes pass this check.
  EXPECT_EQ(
      nlohmann::json::parse(ddinspect({"--json", "decode", kCommand1Request}).out)["command0"],
      nullptr);
}

TEST(InspectDecodeStdinTest, ACaptureOneTelegramALine) {
  // A reply of status alone takes the transaction of the request before it.
  const std::string capture = "# write 23 mA, refused\n" + kRefused145Request + "\n\n" +
                              kRefused145Reply + "\n" + kTransaction4Request + "\r\n" +
                              kTransaction4Reply + "\n";
  // The second argument is given to ddinspect as standard input.
  const Outcome run = dd::testing::runInspector({"decode", "--stdin"}, capture);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(containsInOrder(
      run.out, {"line 2: request (STX), command 145 write_member_of_variable_array",
                "transaction  1", "simulation_value", "23.00 mA",
                "line 4: reply (ACK), command 145 write_member_of_variable_array",
                "transaction    1  (the transaction of the request it answers: a reply of status "
                "alone does not tell)",
                "response code  3  Value was too high (data-entry error)",
                "line 5: request (STX), command 144", "transaction  4",
                "line 6: reply (ACK), command 144", "transaction    4", "12.00 pH"}));
  // Skipped comment and blank lines are no errors, so nothing is written to the error stream.
  EXPECT_EQ(run.err, "");
}

TEST(InspectDecodeStdinTest, BadLinesAreNamedAndTheRestDecoded) {
  const std::string capture =
      kCommand1Request + "\nzz\n82 91 98 12 d6 87 01 00 a3\n" + kCommand3Reply + "\n";
  const Outcome run = dd::testing::runInspector({"decode", "--stdin"}, capture);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(containsInOrder(run.out, {"line 1: request (STX), command 1 read_pv",
                                        "line 4: reply (ACK), command 3", "7.0000 pH"}));
  EXPECT_TRUE(
      containsInOrder(run.err, {"ddinspect: line 2: \"zz\" is no hex",
                                "ddinspect: line 3: the bytes are no HART frame: check byte",
                                "ddinspect: error: 2 of 4 telegrams could not be decoded"}));

  // In JSON each of the four telegram lines gets an entry with its line number, and a failed line
  // carries an error text instead of a decode, so the entries keep the order of the lines.
  const Outcome json = dd::testing::runInspector({"--json", "decode", "--stdin"}, capture);
  EXPECT_EQ(json.exitCode, 2);
  const auto d = nlohmann::json::parse(json.out);
  ASSERT_EQ(d["telegrams"].size(), 4u);
  EXPECT_EQ(d["telegrams"][0]["line"], 1);
  EXPECT_EQ(d["telegrams"][0]["command"]["number"], 1);
  EXPECT_EQ(d["telegrams"][1]["line"], 2);
  EXPECT_NE(d["telegrams"][1]["error"].get<std::string>().find("is no hex"), std::string::npos);
  EXPECT_EQ(d["telegrams"][3]["items"][4]["unit"], "pH");

  // Only a blank line and a comment: nothing is decoded, out stays empty, and the run exits 2 with
  // a message on err.
  const Outcome empty = dd::testing::runInspector({"decode", "--stdin"}, "\n# nothing\n");
  EXPECT_EQ(empty.exitCode, 2);
  EXPECT_EQ(empty.out, "");
  EXPECT_TRUE(containsInOrder(empty.err, {"no telegram on standard input"}));
}

// A telegram captured now: ddinspect shows what the simulated transmitter holds.
TEST(InspectDecodeCaptureTest, TheValuesTheSimulatorHolds) {
  // The tap sees every message on the link; each received token-passing message overwrites the
  // kept frame, so once send returns, reply holds the answer to read_tag_descriptor_date and no
  // longer the replies to identify.
  dd::testing::RunningSimulator simulator;
  std::vector<std::uint8_t> reply;
  auto options = dd::testing::quickLink();
  options.tap = [&reply](dd::hart::Direction direction, std::span<const std::uint8_t> message) {
    // The frame of a token-passing message (message id 3) after the 8-byte header.
    if (direction == dd::hart::Direction::Received && message.size() > 8 && message[2] == 3) {
      reply.assign(message.begin() + 8, message.end());
    }
  };
  dd::testing::DeviceClient client(
      dd::testing::openLink(simulator, dd::testing::Transport::Tcp, options));
  client.identify();
  // The tag is changed after identify and before the read, so a decoded "BASIN-7" shows that the
  // telegram was captured in this run; onDevice passes back what the lambda returns, which is not
  // needed here.
  simulator.onDevice([](pelora_sim::SimulatedDevice& device) {
    device.setValue("tag", dd::Value::String("BASIN-7"));
    return 0;
  });
  ASSERT_TRUE(client.send("read_tag_descriptor_date").ok());

  // The captured bytes are written as hex text, the form the decode command reads from its
  // arguments.
  const Outcome run = ddinspect({"--json", "decode", dd::device::hexBytesText(reply)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out);
  ASSERT_EQ(d["items"].size(), 5u);
  // The two status items are skipped; every other item must have a value equal to the text that
  // the simulator holds under the same name.
  for (const auto& item : d["items"]) {
    const std::string name = item["name"].get<std::string>();
    if (name == "response_code" || name == "device_status") continue;
    const dd::Value held =
        simulator.onDevice([&](pelora_sim::SimulatedDevice& device) { return device.value(name); });
    ASSERT_TRUE(held.text()) << name;
    EXPECT_EQ(item["value"], *held.text()) << name;
  }
  // items[2], the first after the two status items, is the tag set above, so this line checks the
  // change reached the captured reply.
  EXPECT_EQ(d["items"][2]["value"], "BASIN-7");
}

}  // namespace
