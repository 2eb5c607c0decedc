#pragma once
// A relay on loopback between a client and a HART-IP server, over TCP or UDP, that keeps
// every chunk of bytes it passes with its direction: what a capture of the wire would show.
// It can also open the session itself, in the clear, before it relays, for a client that
// only speaks TLS (a TLS tool).

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "hart/Link.hpp"

namespace dd::support {

class ByteRelay {
 public:
  struct Chunk {
    hart::Direction direction;  ///< Sent: from the client to the server
    std::vector<std::uint8_t> bytes;
  };

  /// Listens on a free loopback port for the client, and reaches the server at `port`.
  ByteRelay(bool udp, std::uint16_t port) : udp_(udp) {
    const auto loopback = asio::ip::make_address("127.0.0.1");
    if (udp_) {
      clientUdp_.open(asio::ip::udp::v4());
      clientUdp_.bind({loopback, 0});
      serverUdp_.connect({loopback, port});
    } else {
      acceptor_.open(asio::ip::tcp::v4());
      acceptor_.bind({loopback, 0});
      acceptor_.listen();
      serverTcp_.connect({loopback, port});
    }
  }

  ~ByteRelay() {
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  ByteRelay(const ByteRelay&) = delete;
  ByteRelay& operator=(const ByteRelay&) = delete;

  /// The port the client connects or sends to.
  std::uint16_t port() const {
    return udp_ ? clientUdp_.local_endpoint().port() : acceptor_.local_endpoint().port();
  }

  /// Sends `bytes` to the server as the client would and answers the server's answer
  /// (`answerSize` bytes on TCP, a datagram on UDP); before start().
  std::vector<std::uint8_t> open(std::span<const std::uint8_t> bytes, std::size_t answerSize) {
    std::vector<std::uint8_t> answer(udp_ ? 65535 : answerSize);
    if (udp_) {
      serverUdp_.send(asio::buffer(bytes.data(), bytes.size()));
      answer.resize(serverUdp_.receive(asio::buffer(answer)));
    } else {
      asio::write(serverTcp_, asio::buffer(bytes.data(), bytes.size()));
      asio::read(serverTcp_, asio::buffer(answer));
    }
    return answer;
  }

  /// Relays from now on, on a thread of its own.
  void start() {
    if (udp_) {
      fromClientUdp();
      fromServerUdp();
    } else {
      acceptor_.async_accept(clientTcp_, [this](std::error_code ec) {
        if (ec) return;
        pump(clientTcp_, serverTcp_, hart::Direction::Sent, toServer_);
        pump(serverTcp_, clientTcp_, hart::Direction::Received, toClient_);
      });
    }
    thread_ = std::thread([this] { io_.run(); });
  }

  std::vector<Chunk> chunks() const {
    const std::lock_guard lock(mutex_);
    return chunks_;
  }

 private:
  using Buffer = std::array<std::uint8_t, 65535>;

  void keep(hart::Direction direction, std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(mutex_);
    chunks_.push_back({direction, {bytes.begin(), bytes.end()}});
  }

  void pump(asio::ip::tcp::socket& from, asio::ip::tcp::socket& to, hart::Direction direction,
            Buffer& buffer) {
    from.async_read_some(asio::buffer(buffer), [this, &from, &to, direction, &buffer](
                                                   std::error_code ec, std::size_t size) {
      if (ec) {
        std::error_code ignored;
        to.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        return;
      }
      keep(direction, std::span(buffer).first(size));
      std::error_code written;
      asio::write(to, asio::buffer(buffer.data(), size), written);
      if (!written) pump(from, to, direction, buffer);
    });
  }

  void fromClientUdp() {
    clientUdp_.async_receive_from(
        asio::buffer(toServer_), clientEndpoint_, [this](std::error_code ec, std::size_t size) {
          if (ec) return;
          keep(hart::Direction::Sent, std::span(toServer_).first(size));
          std::error_code ignored;
          serverUdp_.send(asio::buffer(toServer_.data(), size), 0, ignored);
          fromClientUdp();
        });
  }

  void fromServerUdp() {
    serverUdp_.async_receive(asio::buffer(toClient_), [this](std::error_code ec, std::size_t size) {
      if (ec) return;
      keep(hart::Direction::Received, std::span(toClient_).first(size));
      std::error_code ignored;
      clientUdp_.send_to(asio::buffer(toClient_.data(), size), clientEndpoint_, 0, ignored);
      fromServerUdp();
    });
  }

  bool udp_;
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_{io_};
  asio::ip::tcp::socket clientTcp_{io_};
  asio::ip::tcp::socket serverTcp_{io_};
  asio::ip::udp::socket clientUdp_{io_};
  asio::ip::udp::socket serverUdp_{io_, asio::ip::udp::v4()};
  asio::ip::udp::endpoint clientEndpoint_;
  Buffer toServer_{};
  Buffer toClient_{};
  mutable std::mutex mutex_;
  std::vector<Chunk> chunks_;
  std::thread thread_;
};

}  // namespace dd::support
