#pragma once
// The floor under the simulated transmitter's HART-IP round trips: a server that does the
// least a server can. It answers on loopback TCP and UDP from a thread of its own with
// blocking reads and writes, each request with the simulator's own answer to the same
// request, recorded beforehand, given the request's sequence number. A client does the same
// work against it as against the simulator (the same bytes, the same sizes): what the
// simulator takes beyond the floor is its server's and its device's own.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>

#include "SimulatorSupport.hpp"
#include "hart/HartIp.hpp"

namespace dd::bench {

/// The simulator's answer to one request: the request's message id and body, and the whole
/// answer as it was sent (its sequence number is the request's in each answer given).
struct CannedAnswer {
  hart::ip::MessageId id = hart::ip::MessageId::TokenPassingPdu;
  std::vector<std::uint8_t> requestBody;
  std::vector<std::uint8_t> answer;
};

/// The simulator's answers to what `conversation` sends it, one per distinct request.
std::vector<CannedAnswer> recordAnswers(
    const std::function<void(const dd::testing::RunningSimulator&)>& conversation);

class EchoFloor {
 public:
  /// Listens on 127.0.0.1, TCP and UDP at free ports, and answers from `answers`; a request
  /// none of them answers gets no answer.
  explicit EchoFloor(std::vector<CannedAnswer> answers);
  /// Stops both threads; a client still connected loses its connection.
  ~EchoFloor();
  EchoFloor(const EchoFloor&) = delete;
  EchoFloor& operator=(const EchoFloor&) = delete;

  std::uint16_t tcpPort() const { return tcpPort_; }
  std::uint16_t udpPort() const { return udpPort_; }
  /// The CPU time its two threads used so far.
  std::chrono::nanoseconds cpuTime();

 private:
  /// The answer to a whole request message, in `out`; false when there is none.
  bool answerTo(std::span<const std::uint8_t> request, std::vector<std::uint8_t>& out) const;
  void serveTcp();
  void serveConnection(asio::ip::tcp::socket& connection);
  void serveUdp();

  const std::vector<CannedAnswer> answers_;
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_{io_};
  asio::ip::udp::socket udp_{io_};
  std::uint16_t tcpPort_ = 0;
  std::uint16_t udpPort_ = 0;
  // The descriptor of the connection being served, for the destructor to shut down.
  std::mutex connectionMutex_;
  int connection_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread tcpThread_;
  std::thread udpThread_;
};

}  // namespace dd::bench
