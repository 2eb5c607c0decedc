// A host against devices that answer wrongly: replies shorter than their layout, a
// communication error summary, a constant that is not the layout's, and a device that
// never answers. Each is a clear error (or, for the summary, a recognised status), never a
// value made up from half a reply.

#include <gtest/gtest.h>

#include <atomic>

#include "SimulatorSupport.hpp"

namespace dd::testing {
namespace {

// A HART-IP server on loopback whose device answers with `reply` to every request.
class ScriptedDevice {
 public:
  using Reply = std::function<std::optional<hart::Frame>(const hart::Frame&)>;

  // The server opens before the thread starts; the work guard keeps io_.run() from returning while
  // no request is pending.
  explicit ScriptedDevice(Reply reply) {
    auto server = hart::HartIpServer::open(io_, RunningSimulator::loopback(), std::move(reply));
    if (!server) throw std::runtime_error(server.error().message);
    server_ = std::move(*server);
    thread_ = std::thread([this] {
      auto work = asio::make_work_guard(io_);
      io_.run();
    });
  }
  // The stop is posted so server_->stop() runs on the io thread; join waits for it before the
  // members are destroyed.
  ~ScriptedDevice() {
    asio::post(io_, [this] {
      server_->stop();
      io_.stop();
    });
    thread_.join();
  }

  // Always UDP, on the port the server was given.
  std::unique_ptr<hart::Link> link(hart::LinkOptions options = quickLink()) const {
    return std::move(
        *hart::openHartIpLink("127.0.0.1", server_->udpPort(), hart::IpTransport::Udp, options));
  }

 private:
  // Declared before server_, so server_ is destroyed before the io_context it was opened on.
  asio::io_context io_;
  std::unique_ptr<hart::HartIpServer> server_;
  std::thread thread_;
};

// Copies the request so address and command are echoed; only type and data change, and data starts
// with the two status bytes.
hart::Frame answer(const hart::Frame& request, std::vector<std::uint8_t> data) {
  hart::Frame reply = request;
  reply.type = hart::FrameType::Reply;
  reply.data = std::move(data);
  return reply;
}

TEST(FaultyDeviceTest, RepliesThatDoNotFitTheirLayoutAreErrors) {
  struct Case {
    std::string what;
    std::string command;
    std::vector<std::uint8_t> data;
    hart::Errc error;
  };
  // Each data vector starts with two status bytes; the third case puts 0 where command 0's
  // constant 254 belongs.
  const std::vector<Case> cases = {
      {"a reply cut after the unit", "read_pv", {0x00, 0x00, 59, 0x40}, hart::Errc::kReplyTooShort},
      {"a reply of one byte", "read_pv", {0x00}, hart::Errc::kReplyTooShort},
      {"a command 0 reply without the constant 254",
       "read_unique_identifier",
       {0x00, 0x00, 0x00, 17, 152, 5, 5, 1, 23, 1, 0, 0x12, 0xD6, 0x87},
       hart::Errc::kConstantMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh server per case, answering every request with that case's bytes.
    ScriptedDevice device([&](const hart::Frame& request) { return answer(request, c.data); });
    DeviceClient client(device.link());
    const auto reply = client.send(c.command);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().code, c.error) << reply.error().message;
  }
}

TEST(FaultyDeviceTest, ACommunicationErrorSummaryIsRecognised) {
  // Bit 7: the device heard a garbled request (longitudinal parity) and sends no data.
  ScriptedDevice device([](const hart::Frame& request) { return answer(request, {0x88, 0x00}); });
  DeviceClient client(device.link());
  const auto reply = client.send("read_dynamic_variables_and_pv_current");
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_TRUE(reply->status.communicationError);
  // A communication error summary maps to no response code entry and yields no values.
  EXPECT_EQ(reply->responseCode, nullptr);
  EXPECT_TRUE(reply->values.empty());
  EXPECT_EQ(hart::communicationErrorText(reply->status.responseCode), "longitudinal parity");
}

TEST(FaultyDeviceTest, AnErrorCodeWithStatusAloneIsNoShortReply) {
  // Response code 16 with no data must be read as a status-only reply, not as one too short for
  // its layout.
  ScriptedDevice device([](const hart::Frame& request) { return answer(request, {16, 0x00}); });
  DeviceClient client(device.link());
  const auto reply = client.send("read_pv_output_info");
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_TRUE(reply->statusOnly);
  ASSERT_NE(reply->responseCode, nullptr);
  EXPECT_EQ(reply->responseCode->description.substr(0, 17), "Access restricted");
}

TEST(FaultyDeviceTest, ADeviceThatNeverAnswersTimesOut) {
  ScriptedDevice device([](const hart::Frame&) { return std::optional<hart::Frame>(); });
  auto options = quickLink();
  // A short timeout and one retry keep the test quick while still going through a retry.
  options.replyTimeout = std::chrono::milliseconds(100);
  options.retries = 1;
  DeviceClient client(device.link(options));
  const auto reply = client.send("read_pv");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, hart::Errc::kTimeout) << reply.error().message;
}

TEST(FaultyDeviceTest, ValuesThatDoNotFitAreRefusedBeforeSending) {
  // Atomic because the handler runs on the server's io thread while the test reads the count on
  // its own.
  std::atomic<int> requests = 0;
  ScriptedDevice device([&](const hart::Frame& request) {
    ++requests;
    return answer(request, {0, 0});
  });
  DeviceClient client(device.link());
  struct Case {
    std::string command;
    std::map<std::string, Value> values;
    hart::Errc error;
  };
  // Each case breaks one rule: 300 out of range, a "~", a nine-character tag, 29 February of a
  // non-leap year, text for a number, and a missing unit.
  const std::vector<Case> cases = {
      {"write_polling_address",
       {{"polling_address", Value::Integer(300)}},
       hart::Errc::kValueOutOfRange},
      {"write_message",
       {{"message", Value::String("lower case is fine, but not ~")}},
       hart::Errc::kBadCharacter},
      {"write_tag_descriptor_date",
       {{"tag", Value::String("NINE CHAR")},
        {"descriptor", Value::String("")},
        {"date", Value::String("2026-01-01")}},
       hart::Errc::kTextTooLong},
      {"write_tag_descriptor_date",
       {{"tag", Value::String("T")},
        {"descriptor", Value::String("")},
        {"date", Value::String("2026-02-29")}},
       hart::Errc::kBadDate},
      {"write_final_assembly_number",
       {{"final_assembly_number", Value::String("12")}},
       hart::Errc::kWrongValueKind},
      {"write_pv_units", {}, hart::Errc::kMissingValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto reply = client.send(c.command, 0, c.values);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().code, c.error) << reply.error().message;
  }
  // No request reached the server, so every refusal came from the client's own checks.
  EXPECT_EQ(requests, 0) << "nothing went out";
}

}  // namespace
}  // namespace dd::testing
