/*
 * Records the simulated transmitter's answers by tapping its traffic, pairing each request it
 * received with the next message it sent and keeping one answer per distinct message id and body.
 * EchoFloor then serves those canned answers over loopback, with TCP and UDP each on a thread of
 * its own, copying each request's sequence number into the answer. The destructor and the TCP
 * thread share connectionMutex_, connection_ and stopping_, so shutting the sockets down ends both
 * blocked threads before they are joined.
 */
#include "EchoFloor.hpp"

#include <pthread.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <asio/buffer.hpp>
#include <asio/ip/address.hpp>
#include <asio/write.hpp>

namespace dd::bench {
namespace {

namespace ip = hart::ip;
using asio::ip::tcp;
using asio::ip::udp;
using Bytes = std::vector<std::uint8_t>;

// HART-IP header offsets: message id at byte 2, sequence number in bytes 4 and 5, byte count in
// bytes 6 and 7.
constexpr std::size_t kIdAt = 2;
constexpr std::size_t kSequenceAt = 4;
constexpr std::size_t kByteCountAt = 6;

std::size_t byteCountOf(std::span<const std::uint8_t> message) {
  // Big-endian: bytes 0x00 0x14 give 20. Callers make sure a whole header is there first.
  return static_cast<std::size_t>(message[kByteCountAt] << 8 | message[kByteCountAt + 1]);
}

// What the simulator's tap saw, taken in pairs: a request, then its answer.
struct Recording {
  // The simulator calls the tap from its own thread while recordAnswers reads the answers, so both
  // take this lock.
  std::mutex mutex;
  std::optional<Bytes> request;
  std::vector<CannedAnswer> answers;

  void seen(hart::Direction direction, std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(mutex);
    // A received request replaces any earlier one that has not been answered yet.
    if (direction == hart::Direction::Received) {
      request.emplace(bytes.begin(), bytes.end());
      return;
    }
    // A sent message with no held request, or one held request shorter than a header, is dropped.
    if (!request || request->size() < ip::kHeaderSize) return;
    CannedAnswer canned{static_cast<ip::MessageId>((*request)[kIdAt]),
                        Bytes(request->begin() + ip::kHeaderSize, request->end()),
                        Bytes(bytes.begin(), bytes.end())};
    // Cleared so that a second sent message is not paired with the same request.
    request.reset();
    // The sequence number lies in the header, not in the body, so repeats of one command are
    // recorded once, with their first answer.
    const bool known = std::any_of(answers.begin(), answers.end(), [&](const CannedAnswer& a) {
      return a.id == canned.id && a.requestBody == canned.requestBody;
    });
    if (!known) answers.push_back(std::move(canned));
  }
};

}  // namespace

std::vector<CannedAnswer> recordAnswers(
    const std::function<void(const dd::testing::RunningSimulator&)>& conversation) {
  // Shared with the tap lambda, which is copied into the simulator's options.
  auto recording = std::make_shared<Recording>();
  auto options = dd::testing::RunningSimulator::loopback();
  options.tap = [recording](hart::Direction direction, std::span<const std::uint8_t> bytes) {
    recording->seen(direction, bytes);
  };
  {
    dd::testing::RunningSimulator simulator(dd::testing::RunningSimulator::steady(), options);
    // The simulator is destroyed at the end of this scope, before the answers are taken, so the
    // tap is not called while they are being moved out.
    conversation(simulator);
  }
  const std::lock_guard lock(recording->mutex);
  return std::move(recording->answers);
}

EchoFloor::EchoFloor(std::vector<CannedAnswer> answers) : answers_(std::move(answers)) {
  const auto loopback = asio::ip::make_address("127.0.0.1");
  acceptor_.open(tcp::v4());
  // Port 0 makes the system choose a free port, read back below.
  acceptor_.bind(tcp::endpoint(loopback, 0));
  acceptor_.listen();
  tcpPort_ = acceptor_.local_endpoint().port();
  udp_.open(udp::v4());
  udp_.bind(udp::endpoint(loopback, 0));
  udpPort_ = udp_.local_endpoint().port();
  // The threads start last, once both sockets are bound.
  tcpThread_ = std::thread([this] { serveTcp(); });
  udpThread_ = std::thread([this] { serveUdp(); });
}

EchoFloor::~EchoFloor() {
  {
    const std::lock_guard lock(connectionMutex_);
    // Set under the lock that serveTcp takes after each accept, so a connection is either refused
    // there or already registered for the shutdown below.
    stopping_ = true;
    // A blocked accept, read or receive returns once its socket is shut down.
    if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
  }
  ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
  ::shutdown(udp_.native_handle(), SHUT_RDWR);
  // The shutdowns above make a blocked accept or receive return, so both joins end.
  tcpThread_.join();
  udpThread_.join();
}

namespace {

// The CPU time `thread` used so far; none when the system cannot say.
std::chrono::nanoseconds cpuTimeOf(std::thread& thread) {
  clockid_t clock{};
  timespec used{};
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 ||
      clock_gettime(clock, &used) != 0) {
    // Zero stands for an unknown CPU time.
    return {};
  }
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

}  // namespace

std::chrono::nanoseconds EchoFloor::cpuTime() {
  return cpuTimeOf(tcpThread_) + cpuTimeOf(udpThread_);
}

// The request must hold at least a header; the first canned answer with the same id and body wins.
bool EchoFloor::answerTo(std::span<const std::uint8_t> request, Bytes& out) const {
  const auto body = request.subspan(ip::kHeaderSize);
  for (const auto& canned : answers_) {
    if (static_cast<std::uint8_t>(canned.id) != request[kIdAt] ||
        !std::equal(body.begin(), body.end(), canned.requestBody.begin(),
                    canned.requestBody.end())) {
      continue;
    }
    out.assign(canned.answer.begin(), canned.answer.end());
    // The request's sequence number replaces the recorded one, for example 00 07, so the client
    // pairs the answer with its request.
    out[kSequenceAt] = request[kSequenceAt];
    out[kSequenceAt + 1] = request[kSequenceAt + 1];
    return true;
  }
  return false;
}

// Serves one connection at a time: the next accept waits until the current connection ends. An
// accept error, as after the destructor's shutdown, ends the thread.
void EchoFloor::serveTcp() {
  for (;;) {
    tcp::socket connection(io_);
    std::error_code ec;
    acceptor_.accept(connection, ec);
    if (ec) return;
    connection.set_option(tcp::no_delay(true), ec);
    {
      const std::lock_guard lock(connectionMutex_);
      if (stopping_) return;
      connection_ = connection.native_handle();
    }
    serveConnection(connection);
    const std::lock_guard lock(connectionMutex_);
    // Cleared so that the destructor does not shut down a descriptor that is already closed.
    connection_ = -1;
  }
}

void EchoFloor::serveConnection(tcp::socket& connection) {
  std::array<std::uint8_t, 4096> buffer{};
  Bytes out;
  out.reserve(ip::kMaxMessageSize);
  std::size_t held = 0;
  for (;;) {
    std::error_code ec;
    // Reads into the free tail, after the held bytes of a partial message.
    held += connection.read_some(asio::buffer(buffer.data() + held, buffer.size() - held), ec);
    if (ec) return;
    // Every whole message in the buffer is answered; a part of one waits for the rest.
    std::size_t at = 0;
    while (held - at >= ip::kHeaderSize) {
      const auto message = std::span<const std::uint8_t>(buffer).subspan(at, held - at);
      const std::size_t size = byteCountOf(message);
      // A byte count shorter than a header, or longer than the buffer can ever hold, ends the
      // connection.
      if (size < ip::kHeaderSize || size > buffer.size()) return;
      if (message.size() < size) break;
      // A request with no canned answer is consumed without a reply.
      if (answerTo(message.first(size), out)) {
        asio::write(connection, asio::buffer(out), ec);
        if (ec) return;
      }
      at += size;
    }
    // The partial message moves to the front: with 30 bytes held and 20 consumed, 10 bytes move
    // and held becomes 10.
    std::memmove(buffer.data(), buffer.data() + at, held - at);
    held -= at;
  }
}

void EchoFloor::serveUdp() {
  Bytes datagram(ip::kMaxMessageSize);
  Bytes out;
  out.reserve(ip::kMaxMessageSize);
  udp::endpoint sender;
  for (;;) {
    std::error_code ec;
    const std::size_t size = udp_.receive_from(asio::buffer(datagram), sender, 0, ec);
    // Checked after the receive because the destructor's shutdown is what makes it return.
    if (stopping_) return;
    if (ec || size < ip::kHeaderSize) continue;
    const auto message = std::span<const std::uint8_t>(datagram).first(size);
    // A datagram must be exactly one message: its byte count equal to its size.
    if (byteCountOf(message) != size) continue;
    if (answerTo(message, out)) udp_.send_to(asio::buffer(out), sender, 0, ec);
  }
}

}  // namespace dd::bench
