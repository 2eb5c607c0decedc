// The serial client: telegrams over a HART modem's port. The line is shared with the
// modem's echo of what we send, with burst frames and with noise, so a reply is recognised by
// its kind, address and command, and every wait runs the link's own io_context to a deadline.
// At 1200 bit/s a long telegram takes seconds: the reply timeout counts from the end of the
// request on the line, and is for the reply to begin; what arrives extends it by its own
// time on the line.

#include <termios.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/io_context.hpp>
#include <asio/serial_port.hpp>
#include <asio/write.hpp>

#include "Deadline.hpp"
#include "SerialSettings.hpp"
#include "hart/LineTiming.hpp"
#include "hart/Link.hpp"

namespace dd::hart {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
using detail::runUntil;

// The longest telegram: 20 preambles, a delimiter, a unique address, 3 expansion bytes, the
// command, the byte count, 255 data bytes and the check byte.
constexpr std::size_t kLongestTelegram = 20 + 1 + 5 + 3 + 1 + 1 + 255 + 1;
// What arrives while the host waits for its reply extends the wait by the time it took on
// the line, up to this many characters: a long reply with an echo or a burst frame before
// it, not a line that never falls silent.
constexpr std::size_t kMostCharactersAwaited = 2 * kLongestTelegram;

// The time `characters` take on the modem's line.
std::chrono::nanoseconds onTheLine(std::size_t characters) {
  return lineTime(characters, kModemBitRate);
}

class SerialLink final : public Link {
 public:
  SerialLink(std::string device, LinkOptions options)
      : device_(std::move(device)), options_(std::move(options)) {}

  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  Status open() {
    if (port_.is_open()) return Done{};
    std::error_code ec;
    port_.open(device_, ec);
    if (ec) return makeError(Errc::kIo, describe() + ": cannot open: " + ec.message());
    auto configured = detail::configureLine(port_, describe());
    if (!configured) {
      std::error_code ignored;
      port_.close(ignored);
    }
    return configured;
  }

  Result<Frame> transact(const Frame& request) override {
    Frame outgoing = request;
    outgoing.address = request.address.withPrimaryMaster(options_.primaryMaster);
    auto telegram = encodeFrame(outgoing, options_.preambles);
    if (!telegram) return telegram.error();

    const int tries = 1 + std::max(options_.retries, 0);
    std::optional<Error> failure;
    for (int i = 0; i < tries; ++i) {
      auto reply = tryTransact(outgoing, *telegram);
      if (reply) return reply;
      failure = reply.error();
      // Only a timeout or a garbled telegram is worth another try; a port that failed is not.
      if (failure->code == Errc::kIo || failure->code == Errc::kClosed) {
        close();
        break;
      }
    }
    return *failure;
  }

  Status keepAlive() override { return Done{}; }

  void close() override {
    std::error_code ignored;
    port_.close(ignored);
    scanner_.reset();
  }

  std::string describe() const override { return "serial " + device_; }

 private:
  Result<Frame> tryTransact(const Frame& request, const Bytes& telegram) {
    if (auto opened = open(); !opened) return opened.error();
    // What is still in the port's buffers came before this request: an answer in it would be
    // taken for the answer to this one.
    ::tcflush(port_.native_handle(), TCIFLUSH);
    scanner_.reset();

    auto deadline = Clock::now() + options_.replyTimeout;
    std::error_code result = asio::error::would_block;
    asio::async_write(port_, asio::buffer(telegram),
                      [&](std::error_code ec, std::size_t) { result = ec; });
    runUntil(io_, deadline, [this] { cancel(); });
    if (result) return failed("cannot send", result);
    if (options_.tap) options_.tap(Direction::Sent, telegram);

    // The write ends when the driver has the bytes; the request ends on the line its own time
    // later, and the reply's time runs from then.
    deadline = Clock::now() + onTheLine(telegram.size()) + options_.replyTimeout;
    std::size_t awaited = 0;
    for (;;) {
      while (auto next = scanner_.next()) {
        if (!*next) {
          return makeError(next->error().code,
                           describe() + ": garbled telegram: " + next->error().message);
        }
        const Frame& frame = next->value();
        if (options_.tap) {
          if (auto bytes = encodeFrame(frame)) options_.tap(Direction::Received, *bytes);
        }
        // Our own request comes back as the modem's echo; burst frames and other devices'
        // replies share the line.
        if (frame.type == FrameType::Reply && frame.command == request.command &&
            frame.address.sameDevice(request.address)) {
          return std::move(*next).value();
        }
      }
      std::size_t size = 0;
      result = asio::error::would_block;
      port_.async_read_some(asio::buffer(buffer_), [&](std::error_code ec, std::size_t n) {
        result = ec;
        size = n;
      });
      runUntil(io_, deadline, [this] { cancel(); });
      if (result) return failed("cannot receive", result);
      const std::size_t credited = std::min(size, kMostCharactersAwaited - awaited);
      awaited += credited;
      deadline += onTheLine(credited);
      scanner_.feed(std::span(buffer_).first(size));
    }
  }

  void cancel() {
    std::error_code ignored;
    port_.cancel(ignored);
  }

  Error failed(const std::string& what, std::error_code ec) const {
    if (ec == asio::error::operation_aborted) {
      return makeError(Errc::kTimeout, describe() + ": no reply within " +
                                           std::to_string(options_.replyTimeout.count()) + " ms");
    }
    if (ec == asio::error::eof) return makeError(Errc::kClosed, describe() + ": the port closed");
    return makeError(Errc::kIo, describe() + ": " + what + ": " + ec.message());
  }

  const std::string device_;
  const LinkOptions options_;
  asio::io_context io_{1};
  asio::serial_port port_{io_};
  FrameScanner scanner_;
  std::array<std::uint8_t, 256> buffer_{};
};

}  // namespace

Result<std::unique_ptr<Link>> openSerialLink(const std::string& device, LinkOptions options) {
  auto link = std::make_unique<SerialLink>(device, std::move(options));
  if (auto opened = link->open(); !opened) return opened.error();
  return std::unique_ptr<Link>(std::move(link));
}

}  // namespace dd::hart
