// The simulated transmitter under load on loopback: several hosts on threads of their own,
// over TCP and UDP, each sending many requests that only it could have sent, while another
// peer sends it malformed HART-IP messages. No reply is lost, none reaches the wrong host,
// none is malformed, and the server stays up for the others. The load is a fixed number of
// requests, so the test ends by itself. Idle peers that ask for the longest sessions they
// can get lock no host out.

#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/write.hpp>

#include <array>
#include <atomic>
#include <thread>

#include "SimulatorSupport.hpp"

namespace dd::testing {
namespace {

constexpr std::size_t kClients = 4;
constexpr int kRequestsPerClient = 150;

struct Tally {
  int sent = 0;
  int answered = 0;
  int wrong = 0;
  std::string failure;
};

// One host: reads elements of the variable array by index, each index its own, and checks
// that every reply names the element it asked for and decodes whole.
void runClient(const RunningSimulator& simulator, Transport transport, std::size_t client,
               Tally& tally, const std::vector<std::int16_t>& indexes) {
  try {
    DeviceClient host(openLink(simulator, transport));
    host.identify();
    for (int i = 0; i < kRequestsPerClient; ++i) {
      const auto index =
          indexes[(client + kClients * static_cast<std::size_t>(i)) % indexes.size()];
      ++tally.sent;
      const auto reply = host.send("read_member_of_variable_array", 1,
                                   {{"variable_array_index", Value::Integer(index)}});
      if (!reply) {
        tally.failure = reply.error().message;
        continue;
      }
      ++tally.answered;
      const auto echoed = replyValue(*reply, "variable_array_index");
      if (reply->status.responseCode != 0 || reply->statusOnly || !echoed ||
          echoed->number() != index) {
        ++tally.wrong;
      }
    }
  } catch (const std::exception& e) {
    tally.failure = e.what();
  }
}

// A peer that sends what is no HART-IP message, over and over, until told to stop; it
// counts how often the server closed its TCP connection. It comes from an address of its
// own, so that its connections do not count against the hosts' share of the server.
void sendGarbage(std::uint16_t tcpPort, std::uint16_t udpPort, const std::atomic<bool>& stop,
                 std::atomic<int>& closed) {
  asio::io_context io;
  const std::array<std::uint8_t, 12> junk = {0x07, 0x00, 0x03, 0x00, 0x00, 0x01,
                                             0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF};
  const auto own = asio::ip::make_address("127.0.0.2");
  asio::ip::udp::socket udp(io, asio::ip::udp::endpoint(own, 0));
  const asio::ip::udp::endpoint udpServer(asio::ip::make_address("127.0.0.1"), udpPort);
  while (!stop) {
    asio::ip::tcp::socket tcp(io);
    std::error_code ec;
    tcp.open(asio::ip::tcp::v4(), ec);
    if (!ec) tcp.bind({own, 0}, ec);
    if (!ec) tcp.connect({asio::ip::make_address("127.0.0.1"), tcpPort}, ec);
    if (!ec) {
      asio::write(tcp, asio::buffer(junk), ec);
      std::array<std::uint8_t, 64> answer{};
      // The server closes a stream it cannot find the next message in.
      tcp.read_some(asio::buffer(answer), ec);
      if (ec == asio::error::eof || ec == asio::error::connection_reset) ++closed;
    }
    udp.send_to(asio::buffer(junk), udpServer, 0, ec);
  }
}

TEST(LoadTest, ManyHostsAtOnceLoseNothingAndMalformedMessagesHurtNoOne) {
  RunningSimulator simulator;
  std::vector<std::int16_t> indexes;
  {
    DeviceClient probe(openLink(simulator, Transport::Udp));
    for (const auto& element : probe.host().buildArray("variable_array")->elements()->entries()) {
      indexes.push_back(static_cast<std::int16_t>(*element->index()));
    }
  }
  std::atomic<bool> stop = false;
  std::atomic<int> closed = 0;
  std::thread garbage(sendGarbage, simulator.tcpPort(), simulator.udpPort(), std::cref(stop),
                      std::ref(closed));
  std::array<Tally, kClients> tallies;
  std::vector<std::thread> clients;
  for (std::size_t c = 0; c < kClients; ++c) {
    const Transport transport = c % 2 == 0 ? Transport::Tcp : Transport::Udp;
    clients.emplace_back(runClient, std::cref(simulator), transport, c, std::ref(tallies[c]),
                         std::cref(indexes));
  }
  for (auto& client : clients) client.join();
  stop = true;
  garbage.join();

  int sent = 0;
  int answered = 0;
  for (std::size_t c = 0; c < kClients; ++c) {
    EXPECT_EQ(tallies[c].failure, "") << "client " << c;
    EXPECT_EQ(tallies[c].wrong, 0) << "client " << c << " got replies meant for another";
    sent += tallies[c].sent;
    answered += tallies[c].answered;
  }
  EXPECT_EQ(answered, sent);
  EXPECT_GT(closed.load(), 0) << "the server never closed a malformed stream";
  std::cout << "load: " << kClients << " hosts sent " << sent << " requests, " << answered
            << " answered, " << sent - answered << " lost; " << closed.load()
            << " malformed streams closed\n";
}

// Eight idle sessions from one address, each asking for the longest inactivity timer,
// while hosts on another address read the transmitter over TCP and UDP.
TEST(LoadTest, IdleSessionsAskingTheLongestTimerLockNoHostOut) {
  RunningSimulator simulator;
  asio::io_context io;
  std::vector<asio::ip::tcp::socket> idle;
  std::size_t granted = 0;
  for (int i = 0; i < 8; ++i) {
    auto& socket = idle.emplace_back(io);
    socket.open(asio::ip::tcp::v4());
    socket.bind({asio::ip::make_address("127.0.0.2"), 0});
    socket.connect({asio::ip::make_address("127.0.0.1"), simulator.tcpPort()});
    const std::array<std::uint8_t, 13> initiate = {1, 0, 0, 0, 0, 1, 0, 13,
                                                   1, 0xFF, 0xFF, 0xFF, 0xFF};
    std::error_code ec;
    asio::write(socket, asio::buffer(initiate), ec);
    std::array<std::uint8_t, 13> answer{};
    asio::read(socket, asio::buffer(answer), ec);
    if (!ec && (answer[3] == 0 || answer[3] == 8)) ++granted;
  }
  EXPECT_LT(granted, 8u) << "one address holds every session";

  for (const Transport transport : {Transport::Tcp, Transport::Udp}) {
    DeviceClient host(openLink(simulator, transport));
    ASSERT_NO_THROW(host.identify());
    auto reply = host.send("read_dynamic_variables_and_pv_current");
    EXPECT_TRUE(reply) << reply.error().message;
  }
}

}  // namespace
}  // namespace dd::testing
