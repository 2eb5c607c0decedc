// Telegrams of a whole session with the simulated transmitter, captured at the link and
// read by tshark's HART-IP decoder: a peer's decoder judges our wire format. No packet may
// be malformed, and what the decoder shows must be what was sent.

#include <gtest/gtest.h>

#include <unistd.h>

#include "PacketCapture.hpp"
#include "SimulatorSupport.hpp"

namespace dd::testing {
namespace {

// One entry per command telegram, in the order sent: the command number, the data bytes of request
// and reply as the layout counts them, and the response code; the test pairs each entry with two
// decoded rows by position.
struct Sent {
  int command;
  std::size_t requestBytes;
  int responseCode;
  std::size_t replyBytes;
};

// Parameterised on Transport, so the same session is captured and decoded once over TCP and once
// over UDP, each into its own file.
class CaptureTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    auto options = quickLink();
    // The tap goes into the link options before openLink is called, so capture_ sees the link from
    // its first telegram; client_ is made here rather than in the constructor because GetParam()
    // picks the transport.
    options.tap = capture_.tap();
    client_ = std::make_unique<DeviceClient>(openLink(simulator_, GetParam(), options));
  }

  // Sends and notes what went over the wire.
  void send(std::string_view command, int transaction = 0,
            const std::map<std::string, Value>& values = {}) {
    auto reply = client_->send(command, transaction, values);
    ASSERT_TRUE(reply) << command << ": " << reply.error().message;
    const auto layout = reply->layout;
    // The request size comes from the layout, not from the bytes handed to the link, so the
    // decoder's length field is checked against what the layout says should go out.
    const auto request = hart::wireSize(layout.request);
    // A status-only reply carries just its two status bytes, so it counts 2 whatever its layout
    // says; any other reply counts the layout size plus extraBytes, e.g. a 24-byte layout with 2
    // extra bytes gives 26.
    const std::size_t replyBytes =
        reply->statusOnly ? 2 : *hart::wireSize(layout.reply) + reply->extraBytes;
    sent_.push_back({layout.command, *request, reply->status.responseCode, replyBytes});
  }

  // Transport and process id in the name keep the TCP and UDP runs, and concurrent test binaries,
  // from writing the same capture file.
  std::filesystem::path file() const {
    return std::filesystem::path(::testing::TempDir()) /
           ("hart-ip-" + transportName(GetParam()) + "-" + std::to_string(::getpid()) + ".pcap");
  }

  // Members are destroyed in reverse order, so client_ closes its link before capture_ and
  // simulator_ go.
  RunningSimulator simulator_;
  PacketCapture capture_;
  std::unique_ptr<DeviceClient> client_;
  std::vector<Sent> sent_;
};

TEST_P(CaptureTest, TsharkDecodesEveryTelegramAsSent) {
  send("read_unique_identifier");
  client_->identify();
  // identify() does not go through send(), so its command 0 exchange is noted by repeating the
  // last entry; without it every later row would be paired with the wrong command.
  sent_.push_back(sent_.back());  // identify sent command 0 once more
  for (const auto& command : client_->layouts().commands()) {
    // Writes are sent below with chosen values instead of defaults; command 42 stays out of the
    // session.
    if (command.operation == hart::Operation::kWrite || command.number == 42) continue;
    std::map<std::string, Value> values;
    // Command 11 is answered only by the device whose tag it carries, so it gets the simulator's
    // own tag.
    if (command.number == 11) values["tag"] = Value::String("PH-4711");
    send(command.name, command.transactions.back().number, values);
  }
  send("read_member_of_variable_array", 1, {{"variable_array_index", Value::Integer(18)}});
  send("write_message", 0, {{"message", Value::String("CAPTURED")}});
  send("write_pv_damping_value", 0, {{"sensor_damping_value", Value::Single(61)}});
  send("write_member_of_variable_array", 4,
       {{"unitLC2", Value::Integer(59)}, {"lc2AlarmThreshold", Value::Single(9.5)}});

  // The capture format follows the transport the link used.
  const auto path = file();
  if (GetParam() == Transport::Tcp) {
    capture_.writeTcp(path);
  } else {
    capture_.writeUdp(path);
  }

  // Only the frame number is asked for, enough to name the first flagged packet in the failure
  // message.
  const auto broken =
      tsharkFields(path, "_ws.malformed || _ws.expert.severity >= 0x800000", {"frame.number"});
  EXPECT_TRUE(broken.empty()) << broken.size() << " packets malformed or in error, the first "
                              << (broken.empty() ? "" : broken.front().front());

  const auto rows = tsharkFields(path, "hart_ip.message_id == 3",
                                 {"hart_ip.message_type", "hart_ip.pt.command", "hart_ip.pt.length",
                                  "hart_ip.pt.response_code"});
  // The session is strictly one request, then its reply, so row 2i is sent_[i]'s request and row
  // 2i+1 its reply; a repeated or missing telegram shifts every later pair.
  ASSERT_EQ(rows.size(), 2 * sent_.size()) << "one request and one response per command";
  for (std::size_t i = 0; i < sent_.size(); ++i) {
    const auto& request = rows[2 * i];
    const auto& response = rows[2 * i + 1];
    SCOPED_TRACE("command " + std::to_string(sent_[i].command));
    // Each row must hold all four fields before they are indexed below.
    ASSERT_EQ(request.size(), 4u);
    ASSERT_EQ(response.size(), 4u);
    // Message type 0 marks a request and 1 a response; the response code is checked on responses
    // only.
    EXPECT_EQ(request[0], "0");
    EXPECT_EQ(request[1], std::to_string(sent_[i].command));
    EXPECT_EQ(request[2], std::to_string(sent_[i].requestBytes));
    EXPECT_EQ(response[0], "1");
    EXPECT_EQ(response[1], std::to_string(sent_[i].command));
    EXPECT_EQ(response[2], std::to_string(sent_[i].replyBytes));
    EXPECT_EQ(response[3], std::to_string(sent_[i].responseCode));
  }

  // Only the first command 0 response is compared; its decoded identity fields must match the
  // simulator's own values.
  const auto identity =
      tsharkFields(path, "hart_ip.message_type == 1 && hart_ip.pt.command == 0",
                   {"hart_ip.pt.rsp.expansion_code", "hart_ip.pt.rsp.expanded_device_type",
                    "hart_ip.pt.rsp.req_min_preambles", "hart_ip.pt.rsp.hart_univ_rev",
                    "hart_ip.pt.rsp.device_rev", "hart_ip.pt.rsp.software_rev",
                    "hart_ip.pt.rsp.flags", "hart_ip.pt.rsp.device_id"});
  ASSERT_FALSE(identity.empty());
  // Reads a variable straight from the simulated device as a long, so it can be printed the way
  // tshark shows it.
  const auto number = [&](std::string_view name) {
    return static_cast<long>(
        *simulator_.onDevice([&](pelora_sim::SimulatedDevice& d) { return d.value(name); })
             .number());
  };
  const std::vector<std::string> expected = {
      "254",
      // The decoder reads the manufacturer and device type bytes as one expanded type.
      [&] {
        // The decoder joins the two bytes, so manufacturer 0x12 and device type 0x34 are expected
        // as "0x1234".
        char text[16];
        std::snprintf(text, sizeof text, "0x%04lx",
                      number("manufacturer_id") << 8 | number("device_type"));
        return std::string(text);
      }(),
      std::to_string(number("request_preambles")),
      std::to_string(number("universal_revision")),
      std::to_string(number("transmitter_revision")),
      std::to_string(number("software_revision")),
      "0x" +
          [&] {
            // Two hex digits with "0x" in front, e.g. flags 5 give "0x05".
            char text[8];
            std::snprintf(text, sizeof text, "%02lx", number("device_flags"));
            return std::string(text);
          }(),
      [&] {
        // Six hex digits without prefix: device id 1234567 is expected as "12d687".
        char text[16];
        std::snprintf(text, sizeof text, "%06lx", number("device_id"));
        return std::string(text);
      }(),
  };
  EXPECT_EQ(identity.front(), expected);
  // On failure the capture file stays in the temporary folder for inspection with tshark.
  if (!HasFailure()) std::filesystem::remove(path);  // kept to look at when something failed
}

// The transport name becomes the test name's suffix, so TCP and UDP results are reported apart.
INSTANTIATE_TEST_SUITE_P(HartIp, CaptureTest, ::testing::Values(Transport::Tcp, Transport::Udp),
                         [](const auto& test) { return transportName(test.param); });

}  // namespace
}  // namespace dd::testing
