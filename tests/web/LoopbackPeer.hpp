#pragma once
// A raw TCP connection to a server on loopback, from a source address of its own (127.0.0.2,
// ...), for the tests' peers that misbehave on purpose: they send what they like, when they
// like, and watch whether the server closes on them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dd::testing {

/// How much the peer's system takes in before the server's sends wait: Smallest makes the
/// server's answers pile up on its side when the peer does not read them.
enum class ReceiveBuffer { Usual, Smallest };

class LoopbackPeer {
 public:
  /// Starts connecting from `source` (an address of 127.0.0.0/8) to 127.0.0.1:`port`; the
  /// connection completes when the server's system takes it.
  LoopbackPeer(const std::string& source, std::uint16_t port,
               ReceiveBuffer buffer = ReceiveBuffer::Usual);
  ~LoopbackPeer();
  LoopbackPeer(LoopbackPeer&& other) noexcept;
  LoopbackPeer& operator=(LoopbackPeer&& other) noexcept;
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  /// Waits up to `limit` for the connection to be made; false when it was not.
  bool awaitConnected(std::chrono::milliseconds limit);
  /// Sends what the system takes of `bytes` now, without waiting, and says how much that
  /// was: nothing once the server has closed the connection or before it is made.
  std::size_t send(std::string_view bytes);
  /// Takes what the server sent, waiting up to `limit` for the first of it. False once the
  /// server has closed the connection (an end or a reset).
  bool receive(std::chrono::milliseconds limit);
  /// Takes what the server sends until it closes the connection; whether it did within
  /// `limit` (with no time left, whether it has closed already).
  bool closedWithin(std::chrono::milliseconds limit);
  bool closed() const noexcept { return closed_; }
  /// Every byte the server sent so far.
  const std::string& received() const noexcept { return received_; }

 private:
  int socket_ = -1;
  bool closed_ = false;
  std::string received_;
};

}  // namespace dd::testing
