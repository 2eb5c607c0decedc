/*
 * Drives one nonblocking TCP socket, bound to a chosen loopback source, as a test's peer of the
 * server. The constructor only starts the connection: awaitConnected waits for it, send writes
 * what the socket takes now, and receive drains what has arrived into received_. closed_ is their
 * shared state. Once an end, a reset or a hard error is seen it turns true, and send, receive and
 * awaitConnected then return at once.
 */
#include "LoopbackPeer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace dd::testing {
namespace {

// Throws invalid_argument for text inet_pton cannot read as IPv4, so a mistyped source fails at
// construction.
sockaddr_in loopbackAddress(const std::string& address, std::uint16_t port) {
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1) {
    throw std::invalid_argument("not an IPv4 address: " + address);
  }
  return socketAddress;
}

// Turns the time left into a poll timeout. A passed deadline becomes 0, so poll returns at once
// instead of taking a negative value as a wait without end.
int milliseconds(std::chrono::steady_clock::duration left) {
  const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
  return count < 0 ? 0 : static_cast<int>(count);
}

}  // namespace

LoopbackPeer::LoopbackPeer(const std::string& source, std::uint16_t port, ReceiveBuffer buffer)
    : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
  if (socket_ < 0) throw std::runtime_error("no socket for a loopback peer");
  if (buffer == ReceiveBuffer::Smallest) {
    const int smallest = 1;  // the system rounds it up to its minimum
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
  }
  // Port 0 lets the system pick the source port; the bind is what fixes the source address.
  const auto from = loopbackAddress(source, 0);
  const auto to = loopbackAddress("127.0.0.1", port);
  if (::bind(socket_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
    ::close(socket_);
    throw std::runtime_error("cannot bind a loopback peer to " + source);
  }
  // The socket is nonblocking, so EINPROGRESS is the usual answer; any other failure marks the
  // peer closed at once.
  if (::connect(socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 &&
      errno != EINPROGRESS) {
    closed_ = true;
  }
}

LoopbackPeer::~LoopbackPeer() {
  if (socket_ >= 0) ::close(socket_);
}

LoopbackPeer::LoopbackPeer(LoopbackPeer&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)),
      closed_(other.closed_),
      received_(std::move(other.received_)) {}

LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept {
  if (this != &other) {
    if (socket_ >= 0) ::close(socket_);
    socket_ = std::exchange(other.socket_, -1);
    closed_ = other.closed_;
    received_ = std::move(other.received_);
  }
  return *this;
}

bool LoopbackPeer::awaitConnected(std::chrono::milliseconds limit) {
  if (closed_) return false;
  pollfd waited{socket_, POLLOUT, 0};
  // A timeout (0) or a poll error (-1) counts as not connected; writability alone does not tell
  // success, SO_ERROR does.
  if (::poll(&waited, 1, static_cast<int>(limit.count())) != 1) return false;
  int error = 0;
  socklen_t size = sizeof error;
  ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size);
  return error == 0;
}

std::size_t LoopbackPeer::send(std::string_view bytes) {
  if (closed_) return 0;
  const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent >= 0) return static_cast<std::size_t>(sent);
  // EAGAIN means the buffers are full, and ENOTCONN that the connection is still being made; both
  // return 0 and leave the peer open for another try.
  if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) closed_ = true;
  return 0;
}

bool LoopbackPeer::receive(std::chrono::milliseconds limit) {
  if (closed_) return false;
  pollfd waited{socket_, POLLIN, 0};
  // No data within the limit is not an end, so the peer still counts as open.
  if (::poll(&waited, 1, static_cast<int>(limit.count())) != 1) return true;
  std::array<char, 16 * 1024> chunk{};
  // Reads until the socket would block, so one call takes everything already queued, not just one
  // chunk.
  for (;;) {
    const ssize_t got = ::recv(socket_, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got > 0) {
      received_.append(chunk.data(), static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOTCONN)) return true;
    closed_ = true;  // an end (0) or a reset
    return false;
  }
}

bool LoopbackPeer::closedWithin(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    // Each pass waits only for the time left; with a limit of 0 the loop runs once and polls
    // without waiting.
    receive(std::chrono::milliseconds(milliseconds(deadline - std::chrono::steady_clock::now())));
  } while (!closed_ && std::chrono::steady_clock::now() < deadline);
  return closed_;
}

}  // namespace dd::testing
