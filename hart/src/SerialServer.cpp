// The serial server: a device's side of a serial line, on an existing port or on a
// pseudo-terminal that a host opens as its modem port. Everything runs on the caller's
// io_context; the state that handlers reach lives in a shared core, so that a handler still
// queued when the server object is gone finds it stopped instead of freed. A paced line
// waits on a timer between characters, never on the thread, which the other clients share.

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/dispatch.hpp>
#include <asio/error.hpp>
#include <asio/serial_port.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include "GuardedHandler.hpp"
#include "SerialSettings.hpp"
#include "hart/LineTiming.hpp"
#include "hart/Servers.hpp"

namespace dd::hart {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// A reply on its way out, and when its first character starts on a paced line.
struct QueuedReply {
  Bytes telegram;
  Clock::time_point start;
};

// After a failed read (the host closing the port of a real line, say) the next one waits
// this long, so that a lasting failure does not spin.
constexpr std::chrono::milliseconds kReadPause{100};

Error systemError(const std::string& what) {
  return makeError(Errc::kIo, what + ": " + std::generic_category().message(errno));
}

// A file descriptor that is closed unless handed on.
class OwnedFd {
 public:
  explicit OwnedFd(int fd = -1) : fd_(fd) {}
  ~OwnedFd() { reset(); }
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class SerialCore : public std::enable_shared_from_this<SerialCore> {
 public:
  SerialCore(asio::io_context& io, SerialServerOptions options, FrameHandler handler)
      : io_(io), options_(std::move(options)), handler_(detail::guarded(std::move(handler))) {
    if (options_.pacing) line_.emplace(*options_.pacing);
  }

  Status checkPacing() const {
    if (!options_.pacing) return Done{};
    const unsigned rate = options_.pacing->bitRate;
    if (rate == 0 || rate > kMaxPacedBitRate) {
      return makeError(Errc::kValueOutOfRange, "cannot pace the line at " + std::to_string(rate) +
                                                   " bit/s: from 1 to " +
                                                   std::to_string(kMaxPacedBitRate) + " bit/s");
    }
    return Done{};
  }

  // A new pseudo-terminal in raw mode; the host opens its slave side.
  Status openPseudoTerminal() {
    OwnedFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0) return systemError("cannot open a pseudo-terminal");
    std::array<char, 128> name{};
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0 ||
        ::ptsname_r(master.get(), name.data(), name.size()) != 0) {
      return systemError("cannot unlock the pseudo-terminal");
    }
    // Raw: no echo, no line editing, no characters with a meaning; the host's port settings
    // apply to the same terminal when it opens the slave.
    termios mode{};
    if (::tcgetattr(master.get(), &mode) != 0) return systemError("cannot read the terminal mode");
    ::cfmakeraw(&mode);
    if (::tcsetattr(master.get(), TCSANOW, &mode) != 0) {
      return systemError("cannot set the terminal to raw mode");
    }
    // While no one has the slave open, reading the master fails with EIO; holding it open
    // here lets a host close and reopen the port while the server keeps reading.
    OwnedFd slave(::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (slave.get() < 0) return systemError(std::string("cannot open ") + name.data());

    std::error_code ec;
    port_.assign(master.get(), ec);
    if (ec) return makeError(Errc::kIo, "cannot serve the pseudo-terminal: " + ec.message());
    master.release();
    slave_ = std::move(slave);
    path_ = name.data();
    return Done{};
  }

  Status openPort(const std::string& device) {
    path_ = device;
    std::error_code ec;
    port_.open(device, ec);
    if (ec) return makeError(Errc::kIo, "serial " + device + ": cannot open: " + ec.message());
    return detail::configureLine(port_, "serial " + device);
  }

  void start() { read(); }

  void stop() {
    if (stopped_) return;
    stopped_ = true;
    std::error_code ignored;
    port_.close(ignored);
    pause_.cancel();
    pace_.cancel();
    slave_.reset();
  }

  asio::io_context& io() { return io_; }
  const std::string& path() const { return path_; }

 private:
  void read() {
    port_.async_read_some(asio::buffer(buffer_),
                          [self = shared_from_this()](std::error_code ec, std::size_t size) {
                            self->onRead(ec, size);
                          });
  }

  void onRead(std::error_code ec, std::size_t size) {
    if (stopped_ || ec == asio::error::operation_aborted) return;
    if (ec) {
      pause_.expires_after(kReadPause);
      pause_.async_wait([self = shared_from_this()](std::error_code waited) {
        if (!waited && !self->stopped_) self->read();
      });
      return;
    }
    if (line_) line_->heard(size, Clock::now());
    scanner_.feed(std::span(buffer_).first(size));
    // Garbled telegrams are skipped: a device does not answer what it could not read.
    while (auto next = scanner_.next()) {
      if (*next) handle(next->value());
    }
    read();
  }

  void handle(const Frame& frame) {
    if (options_.tap) {
      if (auto bytes = encodeFrame(frame)) options_.tap(Direction::Received, *bytes);
    }
    if (frame.type != FrameType::Request) return;
    const auto reply = handler_(frame);
    if (!reply) return;
    auto telegram = encodeFrame(*reply, options_.responsePreambles());
    if (!telegram) return;
    if (options_.tap) options_.tap(Direction::Sent, *telegram);
    const auto now = Clock::now();
    const auto start = line_ ? line_->reply(telegram->size(), now) : now;
    writes_.push_back({std::move(*telegram), start});
    if (writes_.size() == 1) writeNext();
  }

  // Writes the characters of the first reply that are due, or waits until the next one is.
  void writeNext() {
    const QueuedReply& reply = writes_.front();
    std::size_t due = reply.telegram.size();
    if (line_) {
      const auto now = Clock::now();
      due = written_;
      while (due < reply.telegram.size() && line_->arrival(reply.start, due) <= now) ++due;
      if (due == written_) {
        pace_.expires_at(line_->arrival(reply.start, written_));
        pace_.async_wait([self = shared_from_this()](std::error_code ec) {
          if (!ec && !self->stopped_) self->writeNext();
        });
        return;
      }
    }
    asio::async_write(port_, asio::buffer(reply.telegram.data() + written_, due - written_),
                      // A reply that could not be written is lost as on a noisy line; the
                      // host asks again.
                      [self = shared_from_this(), due](std::error_code ec, std::size_t) {
                        if (self->stopped_) return;
                        self->written_ = due;
                        if (ec || due == self->writes_.front().telegram.size()) {
                          self->writes_.pop_front();
                          self->written_ = 0;
                        }
                        if (!self->writes_.empty()) self->writeNext();
                      });
  }

  asio::io_context& io_;
  const SerialServerOptions options_;
  const FrameHandler handler_;
  asio::serial_port port_{io_};
  OwnedFd slave_;
  std::string path_;
  asio::steady_timer pause_{io_};
  // The line's timing, when paced, and the timer its characters wait on.
  std::optional<PacedLine> line_;
  asio::steady_timer pace_{io_};
  FrameScanner scanner_;
  std::array<std::uint8_t, 512> buffer_{};
  std::deque<QueuedReply> writes_;
  // Characters of the first reply already written.
  std::size_t written_ = 0;
  bool stopped_ = false;
};

class SerialServerHandle final : public SerialServer {
 public:
  explicit SerialServerHandle(std::shared_ptr<SerialCore> core)
      : core_(std::move(core)), path_(core_->path()) {}
  ~SerialServerHandle() override { stop(); }

  SerialServerHandle(const SerialServerHandle&) = delete;
  SerialServerHandle& operator=(const SerialServerHandle&) = delete;

  const std::string& path() const override { return path_; }

  // Runs on the io_context's thread, now when called there, else as soon as it gets to it.
  void stop() override {
    asio::dispatch(core_->io(), [core = core_] { core->stop(); });
  }

 private:
  std::shared_ptr<SerialCore> core_;
  const std::string path_;
};

Result<std::unique_ptr<SerialServer>> started(std::shared_ptr<SerialCore> core) {
  core->start();
  return std::unique_ptr<SerialServer>(std::make_unique<SerialServerHandle>(std::move(core)));
}

}  // namespace

Result<std::unique_ptr<SerialServer>> SerialServer::openPseudoTerminal(asio::io_context& io,
                                                                       SerialServerOptions options,
                                                                       FrameHandler handler) {
  auto core = std::make_shared<SerialCore>(io, std::move(options), std::move(handler));
  if (auto paced = core->checkPacing(); !paced) return paced.error();
  if (auto opened = core->openPseudoTerminal(); !opened) return opened.error();
  return started(std::move(core));
}

Result<std::unique_ptr<SerialServer>> SerialServer::openPort(asio::io_context& io,
                                                             const std::string& device,
                                                             SerialServerOptions options,
                                                             FrameHandler handler) {
  auto core = std::make_shared<SerialCore>(io, std::move(options), std::move(handler));
  if (auto paced = core->checkPacing(); !paced) return paced.error();
  if (auto opened = core->openPort(device); !opened) return opened.error();
  return started(std::move(core));
}

}  // namespace dd::hart
