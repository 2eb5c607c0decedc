// Telegrams captured between a host and the simulated transmitter, and a few broken by hand,
// decoded against the description by a host of their own: the transaction each selects,
// the variables' names and values (as the device holds them), and what does not fit said
// in words.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <mutex>

#include "SimulatorSupport.hpp"
#include "device/TelegramDecoding.hpp"
#include "device/WireValues.hpp"

namespace dd::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using device::DecodedTelegram;
using device::TransactionChoice;

// Tests that captured and hand-altered HART frames decode against command layouts built from a
// separate reference host. A link tap records each token-passing frame the client sends or
// receives, with the header removed. The fixture pairs each send with the last frame captured in
// each direction and decodes both. The tests check the chosen transaction and how it was chosen,
// item names in wire order, values against the simulator, and the problem texts. Broken frames are
// made by decoding a captured frame, replacing its fields and encoding it again. A last group
// checks how typed hex is parsed and printed.
constexpr std::size_t kHartIpHeader = 8;
// The tap keeps a message only if its third byte equals this value.
constexpr std::uint8_t kTokenPassingPdu = 3;

// The frames of the token-passing messages a link sends and receives.
class Capture {
 public:
  // The tap captures this, so the Capture must outlive the link; the fixture declares capture_
  // before client_, so client_ is destroyed first.
  hart::LinkOptions options() {
    auto options = quickLink();
    options.tap = [this](hart::Direction direction, std::span<const std::uint8_t> message) {
      // A message no longer than the header has no frame, so it is dropped; otherwise only the
      // bytes after the eight-byte header are stored.
      if (message.size() <= kHartIpHeader || message[2] != kTokenPassingPdu) return;
      // The mutex serialises the tap's appends against lastSent and lastReceived, which read the
      // same vectors.
      const std::lock_guard lock(mutex_);
      (direction == hart::Direction::Sent ? sent_ : received_)
          .emplace_back(message.begin() + kHartIpHeader, message.end());
    };
    return options;
  }
  // Returns a copy of the newest frame, or an empty Bytes if nothing was captured; decoding that
  // empty result is then reported as a failure by decoded.
  Bytes lastSent() const {
    const std::lock_guard lock(mutex_);
    return sent_.empty() ? Bytes() : sent_.back();
  }
  Bytes lastReceived() const {
    const std::lock_guard lock(mutex_);
    return received_.empty() ? Bytes() : received_.back();
  }

 private:
  // Mutable so the const accessors can still lock it.
  mutable std::mutex mutex_;
  std::vector<Bytes> sent_;
  std::vector<Bytes> received_;
};

// One request frame and its reply, both without the header.
struct Captured {
  Bytes request;
  Bytes reply;
};

// A frame made by hand from a captured one: the same address and command, other data.
Bytes withData(const Bytes& telegram, const Bytes& data) {
  // Address, command and type stay as captured; only data changes. The tests below decode these
  // rebuilt frames without a check-byte error, so the encoded result is a valid frame.
  auto frame = hart::decodeFrame(telegram);
  EXPECT_TRUE(frame.ok());
  frame->data = data;
  auto bytes = hart::encodeFrame(*frame);
  EXPECT_TRUE(bytes.ok());
  return *bytes;
}

// For a reply these data begin with the two status bytes, so in the tests data offset 2 is the
// first layout variable.
Bytes dataOf(const Bytes& telegram) {
  auto frame = hart::decodeFrame(telegram);
  EXPECT_TRUE(frame.ok()) << frame.error().message;
  return frame->data;
}

class TelegramDecodingTest : public ::testing::Test {
 protected:
  // Every frame on this link passes through capture_'s tap; the layouts are built from the host
  // once initialize and prepareLookups have run.
  void SetUp() override {
    client_ =
        std::make_unique<DeviceClient>(openLink(simulator_, Transport::Tcp, capture_.options()));
    host_ = host::openReferenceHost(componentFile());
    host_->initialize();
    host_->prepareLookups();
    layouts_ = std::make_unique<device::CommandLayouts>(*host_);
  }

  // Relies on the tap having recorded both frames by the time send returns, so lastSent and
  // lastReceived belong to this exchange.
  Captured exchange(std::string_view command, int transaction = 0,
                    const std::map<std::string, Value>& values = {}) {
    auto reply = client_->send(command, transaction, values);
    EXPECT_TRUE(reply.ok()) << command << ": " << (reply ? "" : reply.error().message);
    return {capture_.lastSent(), capture_.lastReceived()};
  }

  // request is the transaction of the paired request, passed on to pick a reply's transaction. On
  // failure it records the hex and the error, then returns an empty telegram so the test can go
  // on.
  DecodedTelegram decoded(const Bytes& telegram, std::optional<int> request = std::nullopt) {
    auto result = device::decodeTelegram(*layouts_, telegram, request);
    if (!result) {
      ADD_FAILURE() << device::hexBytesText(telegram) << ": " << result.error().message;
      return {};
    }
    return std::move(*result);
  }

  // Reads the simulator's current value for the variable inside the simulator's own callback.
  Value onDevice(std::string_view name) {
    return simulator_.onDevice([&](pelora_sim::SimulatedDevice& d) { return d.value(name); });
  }

  // The names of the items in wire order, constants as "constant N".
  static std::vector<std::string> names(const DecodedTelegram& telegram) {
    // Status bytes are listed too, so a reply's names start with response_code and device_status.
    std::vector<std::string> out;
    for (const auto& item : telegram.items) {
      out.push_back(item.item.isConstant() ? "constant " + std::to_string(item.item.constant)
                                           : item.item.name);
    }
    return out;
  }

  // Every variable of a reply equals what the device holds.
  void expectDeviceValues(const DecodedTelegram& telegram) {
    for (const auto& item : telegram.items) {
      // Constants have no device variable to compare with.
      if (item.item.isConstant()) continue;
      // ASSERT stops this check at the first variable that did not decode.
      ASSERT_TRUE(item.value) << item.item.name;
      // The two status bytes are only required to have a value; they are not compared with a
      // simulator variable.
      if (item.item.name == "response_code" || item.item.name == "device_status") continue;
      EXPECT_TRUE(sameWireValue(*item.value, onDevice(item.item.name)))
          << item.item.name << " decoded as " << item.value->number().value_or(-1)
          << (item.value->text() ? *item.value->text() : "");
    }
  }

  // Returns the first item with the name; nullopt both when no item matches and when that item has
  // no value.
  static std::optional<Value> valueOf(const DecodedTelegram& telegram, std::string_view name) {
    for (const auto& item : telegram.items) {
      if (item.item.name == name) return item.value;
    }
    return std::nullopt;
  }

  DeviceClient& client() { return *client_; }
  Capture& capture() { return capture_; }
  host::ReferenceHost& host() { return *host_; }

 private:
  // Declared first, so the simulator is destroyed after the client that talks to it.
  RunningSimulator simulator_;
  Capture capture_;
  std::unique_ptr<DeviceClient> client_;
  std::unique_ptr<host::ReferenceHost> host_;
  std::unique_ptr<device::CommandLayouts> layouts_;
};

// Command 0 sent before identify goes to polling address 0; its request has no data items, and the
// check byte is the frame's last byte.
TEST_F(TelegramDecodingTest, Command0AtPollingAddress0) {
  const auto captured = exchange("read_unique_identifier");
  const auto request = decoded(captured.request);
  EXPECT_EQ(request.frame.type, hart::FrameType::Request);
  EXPECT_FALSE(request.frame.address.isUnique());
  EXPECT_EQ(request.frame.address.pollingAddress(), 0);
  ASSERT_TRUE(request.command);
  EXPECT_EQ(request.command->name, "read_unique_identifier");
  EXPECT_EQ(request.transaction, 0);
  EXPECT_EQ(request.choice, TransactionChoice::Only);
  EXPECT_TRUE(request.items.empty());
  EXPECT_TRUE(request.problems.empty());
  EXPECT_EQ(request.checkByte, captured.request.back());

  const auto reply = decoded(captured.reply);
  EXPECT_EQ(reply.frame.type, hart::FrameType::Reply);
  ASSERT_TRUE(reply.status);
  EXPECT_EQ(reply.status->responseCode, 0);
  ASSERT_TRUE(reply.responseCode);
  EXPECT_EQ(reply.responseCode->type, 0);
  // The reply has layout data, so it is not a status-only answer.
  EXPECT_FALSE(reply.statusOnly);
  EXPECT_TRUE(reply.problems.empty()) << reply.problems.front();
  const auto items = names(reply);
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(items[0], "response_code");
  EXPECT_EQ(items[1], "device_status");
  // Command 0's reply carries the fixed value 254 right after the status bytes.
  EXPECT_EQ(items[2], "constant 254");
  EXPECT_EQ(items[3], "manufacturer_id");
  expectDeviceValues(reply);
  EXPECT_EQ(valueOf(reply, "device_id")->number(), 1234567);
}

TEST_F(TelegramDecodingTest, Command3AtTheUniqueAddress) {
  // After identify the client addresses the device by its unique address, as the next checks show.
  client().identify();
  const auto captured = exchange("read_dynamic_variables_and_pv_current");
  const auto request = decoded(captured.request);
  ASSERT_TRUE(request.frame.address.isUnique());
  EXPECT_EQ(request.frame.address.describe(), "unique 11:98:12d687");
  EXPECT_TRUE(request.frame.address.primaryMaster());
  EXPECT_EQ(request.frame.command, 3);

  const auto reply = decoded(captured.reply);
  EXPECT_TRUE(reply.problems.empty());
  EXPECT_TRUE(reply.extra.empty());
  EXPECT_EQ(names(reply), (std::vector<std::string>{"response_code", "device_status",
                                                    "analog_value", "prime_unit", "sensor_value",
                                                    "sensor2_digital_units", "sensor2_value"}))
      << "command 3 of this description";
  expectDeviceValues(reply);
  // Offsets and sizes follow the wire.
  EXPECT_EQ(reply.items[2].offset, 2u);
  EXPECT_EQ(reply.items[2].wireSize, 4u);
  EXPECT_EQ(reply.items[3].offset, 6u);
  EXPECT_EQ(reply.items[2].bytes.size(), 4u);
}

// Each read transaction is sent with its request variables set to the device's own values.
// Decoding request and reply must give that transaction, no problems, and the reply variables in
// the order and with the values the client read.
TEST_F(TelegramDecodingTest, EveryReadDecodesAsTheHostThatSentItReadsIt) {
  client().identify();
  for (const auto& command : client().layouts().commands()) {
    // Writes and commands 38 and 42 are left out of this sweep.
    if (command.operation == hart::Operation::kWrite || command.number == 38 ||
        command.number == 42)
      continue;
    for (const auto& transaction : command.transactions) {
      if (transaction.indexPosition) continue;  // by index below
      SCOPED_TRACE(command.name + " transaction " + std::to_string(transaction.number));
      std::map<std::string, Value> values;
      // Every non-constant request variable gets the device's current value.
      for (const auto& item : client().layouts().layout(command.name, transaction.number).request) {
        if (!item.isConstant()) values[item.name] = onDevice(item.name);
      }
      auto sent = client().send(command.name, transaction.number, values);
      ASSERT_TRUE(sent.ok()) << sent.error().message;
      const auto request = decoded(capture().lastSent());
      const auto reply = decoded(capture().lastReceived());
      EXPECT_EQ(request.transaction, transaction.number);
      EXPECT_EQ(reply.transaction, transaction.number);
      EXPECT_TRUE(request.problems.empty());
      EXPECT_TRUE(reply.problems.empty());
      // The same variables in the same order, with the same values.
      std::vector<std::string> read;
      for (const auto& value : sent->values) read.push_back(value.name);
      std::vector<std::string> shown;
      for (const auto& item : reply.items) {
        if (item.item.isConstant()) continue;
        shown.push_back(item.item.name);
        // The decoder's value must match what the sending client parsed for the same variable.
        EXPECT_TRUE(sameWireValue(*item.value, *replyValue(*sent, item.item.name)))
            << item.item.name;
      }
      EXPECT_EQ(shown, read);
    }
  }
}

TEST_F(TelegramDecodingTest, TextsAndDatesOfCommand13) {
  client().identify();
  const auto reply = decoded(exchange("read_tag_descriptor_date").reply);
  EXPECT_TRUE(reply.problems.empty());
  expectDeviceValues(reply);
  const auto tag = valueOf(reply, "tag");
  ASSERT_TRUE(tag && tag->text());
  EXPECT_EQ(*tag->text(), *onDevice("tag").text());
  const auto date = valueOf(reply, "date");
  ASSERT_TRUE(date && date->text());
  // The date decodes as text of ten characters.
  EXPECT_EQ(date->text()->size(), 10u) << "YYYY-MM-DD";
}

TEST_F(TelegramDecodingTest, StatusBytesOfCommand48) {
  client().identify();
  const auto reply = decoded(exchange("read_additional_transmitter_status").reply);
  EXPECT_TRUE(reply.problems.empty());
  // More than the two status bytes and one more item must decode.
  EXPECT_GT(reply.items.size(), 3u);
  expectDeviceValues(reply);
}

// Transaction 1 of command 144 is picked by its index: 18 selects simulation_value and 34 selects
// version. The request holds only the index item, flagged as both index and info.
TEST_F(TelegramDecodingTest, TheIndexTransactionOf144ByTheIndexInRequestAndReply) {
  client().identify();
  struct Case {
    int index;
    std::string element;
  };
  for (const Case& c : {Case{18, "simulation_value"}, Case{34, "version"}}) {
    SCOPED_TRACE(c.element);
    const auto captured =
        exchange("read_member_of_variable_array", 1,
                 {{"variable_array_index", Value::Integer(static_cast<std::int16_t>(c.index))}});
    const auto request = decoded(captured.request);
    EXPECT_EQ(request.transaction, 1);
    EXPECT_EQ(request.choice, TransactionChoice::Index);
    EXPECT_EQ(request.indexVariable, "variable_array_index");
    ASSERT_TRUE(request.index);
    EXPECT_EQ(request.index->number(), c.index);
    ASSERT_EQ(request.items.size(), 1u);
    EXPECT_TRUE(request.items[0].item.index);
    EXPECT_TRUE(request.items[0].item.info);

    const auto reply = decoded(captured.reply);
    EXPECT_EQ(reply.transaction, 1);
    EXPECT_EQ(reply.choice, TransactionChoice::Index);
    ASSERT_TRUE(reply.index);
    EXPECT_EQ(reply.index->number(), c.index);
    EXPECT_EQ(names(reply),
              (std::vector<std::string>{"response_code", "device_status", "variable_array_index",
                                        "constant 251", c.element}));
    EXPECT_TRUE(reply.problems.empty());
    expectDeviceValues(reply);
  }
  // Decoding reads the index from the telegram without storing it into the host.
  EXPECT_FALSE(host().values().contains("variable_array_index"))
      << "decoding leaves the host's index as it was";
}

TEST_F(TelegramDecodingTest, EveryElementOf144ByItsIndex) {
  client().identify();
  // The elements come from the client's host, so every index the description defines is tried.
  const auto array = client().host().buildArray("variable_array");
  for (const auto& element : array->elements()->entries()) {
    const auto index = static_cast<std::int16_t>(*element->index());
    const std::string name = (*element->itemId())->name();
    SCOPED_TRACE(name);
    const auto captured = exchange("read_member_of_variable_array", 1,
                                   {{"variable_array_index", Value::Integer(index)}});
    // Request and reply must both select transaction 1 through the same index, without problems.
    for (const auto& telegram : {decoded(captured.request), decoded(captured.reply)}) {
      EXPECT_EQ(telegram.transaction, 1);
      EXPECT_EQ(telegram.choice, TransactionChoice::Index);
      ASSERT_TRUE(telegram.index);
      EXPECT_EQ(telegram.index->number(), index);
      EXPECT_TRUE(telegram.problems.empty());
    }
    const auto reply = decoded(captured.reply);
    ASSERT_FALSE(reply.items.empty());
    // The selected element is the last reply item.
    EXPECT_EQ(reply.items.back().item.name, name);
    expectDeviceValues(reply);
  }
}

// Transaction 4 has no index: the request is recognised by its leading constant 118 and the reply
// by its constants.
TEST_F(TelegramDecodingTest, AFixedTransactionOf144ByItsConstant) {
  client().identify();
  const auto captured = exchange("read_member_of_variable_array", 4);
  const auto request = decoded(captured.request);
  EXPECT_EQ(request.transaction, 4);
  EXPECT_EQ(request.choice, TransactionChoice::LeadingConstant);
  EXPECT_EQ(names(request), std::vector<std::string>{"constant 118"});

  const auto reply = decoded(captured.reply);
  EXPECT_EQ(reply.transaction, 4);
  EXPECT_EQ(reply.choice, TransactionChoice::ReplyConstants);
  EXPECT_FALSE(reply.index);
  EXPECT_EQ(names(reply),
            (std::vector<std::string>{"response_code", "device_status", "constant 118", "unitLC2",
                                      "lc2AlarmThreshold"}));
  expectDeviceValues(reply);
}

// A write through index 18 carries the new value after the index and constant 251; the reply
// echoes 12.5, which the simulator then holds.
TEST_F(TelegramDecodingTest, AWriteOf145ThroughTheIndex) {
  client().identify();
  const auto captured = exchange(
      "write_member_of_variable_array", 1,
      {{"variable_array_index", Value::Integer(18)}, {"simulation_value", Value::Single(12.5)}});
  const auto request = decoded(captured.request);
  EXPECT_EQ(request.transaction, 1);
  EXPECT_EQ(request.choice, TransactionChoice::Index);
  EXPECT_EQ(names(request),
            (std::vector<std::string>{"variable_array_index", "constant 251", "simulation_value"}));
  EXPECT_EQ(valueOf(request, "simulation_value")->number(), 12.5);

  const auto reply = decoded(captured.reply);
  EXPECT_EQ(reply.transaction, 1);
  EXPECT_EQ(reply.status->responseCode, 0);
  EXPECT_EQ(valueOf(reply, "simulation_value")->number(), 12.5);
  expectDeviceValues(reply);
}

// Polling address 16 is refused with response code 2; an error reply of only the status bytes is
// statusOnly and yields no problem and no extra.
TEST_F(TelegramDecodingTest, ARefusedWriteAnswersWithStatusAlone) {
  client().identify();
  const auto reply = decoded(
      exchange("write_polling_address", 0, {{"polling_address", Value::Integer(16)}}).reply);
  EXPECT_TRUE(reply.statusOnly);
  EXPECT_EQ(reply.status->responseCode, 2);
  ASSERT_TRUE(reply.responseCode);
  EXPECT_TRUE(device::isError(reply.responseCode->type));
  EXPECT_EQ(names(reply), (std::vector<std::string>{"response_code", "device_status"}));
  EXPECT_TRUE(reply.problems.empty()) << "status alone is an answer, not a fault";
  EXPECT_TRUE(reply.extra.empty());
}

// Command 38's layout is just the two status bytes, so the same two items are a full reply here,
// not status alone.
TEST_F(TelegramDecodingTest, AReplyWhoseLayoutIsTheStatusIsNotStatusAlone) {
  client().identify();
  const auto reply = decoded(exchange("reset_configuration_change_flag").reply);
  ASSERT_TRUE(reply.command);
  EXPECT_EQ(reply.command->number, 38);
  EXPECT_EQ(names(reply), (std::vector<std::string>{"response_code", "device_status"}));
  EXPECT_FALSE(reply.statusOnly);
  EXPECT_TRUE(reply.problems.empty());
}

// Value 23 is answered with response code 3 and status alone. The reply alone says nothing about
// the transaction, so the choice is Undetermined. Passing the request's transaction makes the
// choice Request with transaction 1.
TEST_F(TelegramDecodingTest, StatusAloneOf145TellsNoTransactionUnlessTheRequestIsKnown) {
  client().identify();
  const auto captured = exchange(
      "write_member_of_variable_array", 1,
      {{"variable_array_index", Value::Integer(18)}, {"simulation_value", Value::Single(23)}});
  const auto request = decoded(captured.request);
  EXPECT_EQ(request.transaction, 1);

  const auto alone = decoded(captured.reply);
  EXPECT_TRUE(alone.statusOnly);
  EXPECT_EQ(alone.status->responseCode, 3);
  EXPECT_EQ(alone.choice, TransactionChoice::Undetermined);
  EXPECT_FALSE(alone.transaction);
  EXPECT_EQ(names(alone), (std::vector<std::string>{"response_code", "device_status"}));

  const auto paired = decoded(captured.reply, request.transaction);
  EXPECT_EQ(paired.choice, TransactionChoice::Request);
  EXPECT_EQ(paired.transaction, 1);
  EXPECT_TRUE(paired.statusOnly);

  // A caller that pairs them by the frame it read first decodes the reply from that frame.
  auto frame = device::readTelegramFrame(captured.reply);
  ASSERT_TRUE(frame.ok()) << frame.error().message;
  EXPECT_TRUE(frame->fromDevice());
  EXPECT_EQ(frame->frame.command, 145);
  const auto fromFrame =
      device::decodeTelegram(client().layouts(), std::move(*frame), request.transaction);
  EXPECT_EQ(fromFrame.choice, TransactionChoice::Request);
  EXPECT_EQ(fromFrame.transaction, 1);
  EXPECT_TRUE(fromFrame.statusOnly);
  EXPECT_EQ(fromFrame.bytes, captured.reply);
}

// Five 0xFF bytes are put before a captured request; the decoder counts them and finds the
// delimiter after them.
TEST_F(TelegramDecodingTest, PreamblesAreSkippedAndCounted) {
  const auto captured = exchange("read_unique_identifier");
  Bytes withPreambles(captured.request.size() + 5, 0xFF);
  std::copy(captured.request.begin(), captured.request.end(), withPreambles.begin() + 5);
  const auto request = decoded(withPreambles);
  EXPECT_EQ(request.preambles, 5u);
  EXPECT_EQ(request.delimiter, 0x02);

  const auto frame = device::readTelegramFrame(withPreambles);
  ASSERT_TRUE(frame.ok()) << frame.error().message;
  EXPECT_EQ(frame->preambles, 5u);
  EXPECT_EQ(frame->delimiter, 0x02);
  EXPECT_EQ(frame->checkByte, withPreambles.back());
  EXPECT_EQ(frame->bytes, withPreambles);
  // The request travels to the device, so fromDevice is false.
  EXPECT_FALSE(frame->fromDevice());
}

// ---- broken by hand ----

TEST_F(TelegramDecodingTest, BytesThatAreNoFrameFail) {
  // Flipping the lowest bit of the last byte spoils only the check byte.
  client().identify();
  auto bytes = exchange("read_pv").reply;
  bytes.back() ^= 0x01;
  const struct {
    Bytes bytes;
    hart::Errc code;
  } cases[] = {
      {bytes, hart::Errc::kBadCheckByte},
      {Bytes{0x82, 0x91}, hart::Errc::kTruncated},
      {Bytes{0x05, 0x00, 0x00, 0x00, 0x05}, hart::Errc::kBadDelimiter},
  };
  // decodeTelegram and readTelegramFrame must fail with the same error code for each case.
  for (const auto& c : cases) {
    SCOPED_TRACE(device::hexBytesText(c.bytes));
    const auto result = device::decodeTelegram(client().layouts(), c.bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, c.code);
    const auto frame = device::readTelegramFrame(c.bytes);
    ASSERT_FALSE(frame.ok());
    EXPECT_EQ(frame.error().code, c.code);
  }
}

// Command 3's layout needs 16 data bytes: 2 status, 4 analog_value, 1 prime_unit, 4 sensor_value,
// 1 unit, 4 sensor2_value. Cutting two leaves 14, so sensor2_value, starting at byte 12, gets 2 of
// its 4 bytes.
TEST_F(TelegramDecodingTest, AShortReplyShowsWhatDecodesAndWhatIsMissing) {
  client().identify();
  const auto whole = exchange("read_dynamic_variables_and_pv_current").reply;
  Bytes data = dataOf(whole);
  data.resize(data.size() - 2);  // the last two bytes of the second sensor's value
  const auto reply = decoded(withData(whole, data));
  ASSERT_EQ(reply.items.size(), 7u);
  // The cut item stays in the list, marked missing, holding the bytes that came but no value.
  EXPECT_EQ(reply.missingItems(), 1u);
  const auto& last = reply.items.back();
  EXPECT_EQ(last.item.name, "sensor2_value");
  EXPECT_TRUE(last.missing);
  EXPECT_EQ(last.bytes.size(), 2u) << "the bytes that came";
  EXPECT_FALSE(last.value);
  EXPECT_TRUE(reply.items[4].value) << "sensor_value decodes";
  ASSERT_EQ(reply.problems.size(), 1u);
  EXPECT_NE(reply.problems[0].find("missing sensor2_value"), std::string::npos)
      << reply.problems[0];
  EXPECT_NE(reply.problems[0].find("reply data of 14 bytes, the layout needs 16"),
            std::string::npos)
      << reply.problems[0];
}

// Three bytes after a complete layout become extra, starting at the old data length, and are not
// reported as a problem.
TEST_F(TelegramDecodingTest, BytesBeyondTheLayoutAreExtra) {
  client().identify();
  const auto whole = exchange("read_pv").reply;
  Bytes data = dataOf(whole);
  const std::size_t layout = data.size();
  data.insert(data.end(), {0x01, 0x02, 0x03});
  const auto reply = decoded(withData(whole, data));
  EXPECT_EQ(reply.extra, (Bytes{0x01, 0x02, 0x03}));
  EXPECT_EQ(reply.extraOffset, layout);
  EXPECT_EQ(reply.extraReason, "beyond the layout");
  EXPECT_TRUE(reply.problems.empty()) << "newer revisions append fields";
  expectDeviceValues(reply);
}

// Command 200 has no layout: the first two data bytes still read as status, the remaining two are
// extra from offset 2, and one problem names the command.
TEST_F(TelegramDecodingTest, ACommandNotInTheDescription) {
  client().identify();
  const auto reply = exchange("read_pv").reply;
  auto frame = *hart::decodeFrame(reply);
  frame.command = 200;
  frame.data = {0x00, 0x00, 0x12, 0x34};
  const auto unknown = decoded(*hart::encodeFrame(frame));
  EXPECT_FALSE(unknown.command);
  EXPECT_FALSE(unknown.transaction);
  ASSERT_TRUE(unknown.status);
  EXPECT_EQ(unknown.status->responseCode, 0);
  // Without a command there is no table to interpret the response code.
  EXPECT_FALSE(unknown.responseCode);
  EXPECT_EQ(unknown.extra, (Bytes{0x12, 0x34}));
  EXPECT_EQ(unknown.extraOffset, 2u);
  EXPECT_EQ(unknown.problems, std::vector<std::string>{"command 200 is not in the description"});

  // The same unknown command as a request with no data yields neither command nor status, since
  // requests have no status bytes.
  frame.type = hart::FrameType::Request;
  frame.data.clear();
  const auto request = decoded(*hart::encodeFrame(frame));
  EXPECT_FALSE(request.command);
  EXPECT_FALSE(request.status);
}

// With a first status byte of 0x88 the decoder reports a communication error, decodes no items and
// records no problem.
TEST_F(TelegramDecodingTest, ACommunicationError) {
  client().identify();
  const auto reply = decoded(withData(exchange("read_pv").reply, {0x88, 0x00}));
  ASSERT_TRUE(reply.status);
  EXPECT_TRUE(reply.status->communicationError);
  EXPECT_EQ(reply.status->responseCode, 0x88);
  EXPECT_EQ(hart::communicationErrorText(reply.status->responseCode), "longitudinal parity");
  EXPECT_FALSE(reply.responseCode);
  EXPECT_TRUE(reply.items.empty());
  EXPECT_TRUE(reply.problems.empty());
}

// One data byte cannot hold both status bytes, so status is absent, one problem is recorded and
// the byte is kept as extra.
TEST_F(TelegramDecodingTest, ReplyDataWithoutTheStatusBytes) {
  client().identify();
  const auto reply = decoded(withData(exchange("read_pv").reply, {0x00}));
  EXPECT_FALSE(reply.status);
  ASSERT_EQ(reply.problems.size(), 1u);
  EXPECT_NE(reply.problems[0].find("lacks the two status bytes"), std::string::npos);
  EXPECT_EQ(reply.extra, Bytes{0x00});
}

// In this reply data byte 3 holds the constant 251 (status at 0 and 1, index at 2). Setting it to
// 5 puts a problem on that item and a summary naming byte 3, while the index still selects
// transaction 1.
TEST_F(TelegramDecodingTest, AConstantThatDiffers) {
  client().identify();
  const auto whole =
      exchange("read_member_of_variable_array", 1, {{"variable_array_index", Value::Integer(18)}})
          .reply;
  Bytes data = dataOf(whole);
  ASSERT_EQ(data[3], 251);
  data[3] = 5;
  const auto reply = decoded(withData(whole, data));
  EXPECT_EQ(reply.transaction, 1);
  ASSERT_EQ(reply.items.size(), 5u);
  EXPECT_EQ(reply.items[3].problem, "constant 251 expected, 5 received");
  // A wrong constant does not stop decoding of the items after it.
  EXPECT_TRUE(reply.items[4].value) << "the items after it still decode";
  ASSERT_EQ(reply.problems.size(), 1u);
  EXPECT_EQ(reply.problems[0], "constant 251 expected, 5 received (data byte 3)");
}

// The request frame of transaction 4 is reused with other data to reach cases where no element is
// chosen.
TEST_F(TelegramDecodingTest, RequestsOf144ThatSelectNothing) {
  client().identify();
  const auto request = exchange("read_member_of_variable_array", 4).request;

  // No data: the index transaction, its index missing.
  const auto empty = decoded(withData(request, {}));
  EXPECT_EQ(empty.transaction, 1);
  EXPECT_EQ(empty.choice, TransactionChoice::Index);
  ASSERT_EQ(empty.items.size(), 1u);
  EXPECT_TRUE(empty.items[0].missing);
  EXPECT_FALSE(empty.index);
  ASSERT_FALSE(empty.problems.empty());
  EXPECT_NE(empty.problems[0].find("the data end before the index variable_array_index"),
            std::string::npos)
      << empty.problems[0];

  // An index of no element: what decodes is shown, the rest left undecoded.
  const auto none = decoded(withData(request, {0x00, 0x42}));
  EXPECT_EQ(none.transaction, 1);
  ASSERT_TRUE(none.index);
  EXPECT_EQ(none.index->number(), 0);
  ASSERT_EQ(none.items.size(), 1u);
  EXPECT_EQ(none.items[0].item.name, "variable_array_index");
  EXPECT_EQ(none.extra, Bytes{0x42});
  ASSERT_FALSE(none.problems.empty());
  EXPECT_NE(none.problems[0].find("the index variable_array_index = 0 selects no element"),
            std::string::npos)
      << none.problems[0];
  // These failed selections leave the host's index unset as well.
  EXPECT_FALSE(host().values().contains("variable_array_index"));
}

// ---- the hex a person types ----

TEST(ParseHexBytesTest, TheFormsAPersonWrites) {
  // Each form must give these nine bytes, whatever separators, 0x prefixes or grouping it uses.
  const Bytes expected{0x82, 0x91, 0x98, 0x12, 0xD6, 0x87, 0x01, 0x00, 0xA3};
  for (const char* text :
       {"82 91 98 12 d6 87 01 00 a3", "82919812D6870100A3",
        "0x82 0x91 0x98 0x12 0xd6 0x87 0x01 0x00 0xa3", "82:91:98:12:d6:87:01:00:a3",
        "  8291 9812,d687-0100\ta3\n", "0x829198 12d687 0100a3"}) {
    SCOPED_TRACE(text);
    const auto bytes = device::parseHexBytes(text);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    EXPECT_EQ(*bytes, expected);
  }
}

// Each error quotes the group at fault; an empty text or one of separators alone gives no bytes.
TEST(ParseHexBytesTest, AnythingElseNamesTheGroup) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c :
       {Case{"82 9g", "\"9g\" is no hex"},
        Case{"82 919", "\"919\" has an odd number of hex digits"},
        Case{"82 0x", "\"0x\" has no digits"}, Case{"", "no bytes"}, Case{" : ", "no bytes"}}) {
    SCOPED_TRACE(c.text);
    const auto bytes = device::parseHexBytes(c.text);
    ASSERT_FALSE(bytes.ok());
    EXPECT_NE(bytes.error().message.find(c.message), std::string::npos) << bytes.error().message;
  }
  // Printing uses two uppercase hex digits per byte, separated by single spaces.
  EXPECT_EQ(device::hexBytesText(Bytes{0x02, 0x80, 0x0A}), "02 80 0A");
}

}  // namespace
}  // namespace dd::testing
