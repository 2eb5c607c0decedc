// The HART-IP client: one session over TCP or UDP, in the clear (version 1) or inside TLS
// or DTLS (version 2). Every wait runs the link's own io_context to a deadline, so that a silent or
// vanished peer costs a timeout, never a hang; the TLS handshake's too, as TLS works on
// bytes the link carries.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/write.hpp>

#include "Deadline.hpp"
#include "TlsChannel.hpp"
#include "hart/AuditLog.hpp"
#include "hart/DirectPdu.hpp"
#include "hart/HartIp.hpp"
#include "hart/Link.hpp"

namespace dd::hart {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
using asio::ip::tcp;
using asio::ip::udp;
using detail::runUntil;

// The commands one Direct PDU carries: their replies, at most 258 bytes each, keep a message
// of the largest batch near a datagram's safe size.
constexpr std::size_t kCommandsPerDirectPdu = 8;

// A session close is a courtesy: the server drops the session after its timer anyway, so a
// closing host waits no longer than this for the answer.
constexpr std::chrono::milliseconds kCloseTimeout{500};

// Whether `sequence` was sent before `current`, the numbers wrapping at 16 bits.
bool isEarlier(std::uint16_t sequence, std::uint16_t current) {
  const auto distance = static_cast<std::uint16_t>(current - sequence);
  return distance != 0 && distance < 0x8000;
}

bool peerClosed(std::error_code ec) {
  return ec == asio::error::eof || ec == asio::error::connection_reset ||
         ec == asio::error::connection_aborted || ec == asio::error::broken_pipe;
}

// Failures after which the same request may go out again: the answer did not come, came
// broken, or the connection carrying it went away. A refusal, an answer out of step and an
// error of the system are not improved by asking again.
bool retryable(Errc code) {
  return code != Errc::kRefused && code != Errc::kSequence && code != Errc::kIo;
}

class HartIpLink final : public Link {
 public:
  HartIpLink(asio::ip::address address, std::uint16_t port, IpTransport transport,
             LinkOptions options, std::string description,
             std::shared_ptr<const detail::TlsContext> tlsContext)
      : address_(address),
        port_(port),
        transport_(transport),
        options_(std::move(options)),
        description_(std::move(description)),
        tlsContext_(std::move(tlsContext)),
        reader_(readerCheck()),
        inactivity_(options_.inactivityTimer) {
    if (options_.keepSessionAlive)
      keeper_ = std::thread([this] { keepAliveWhileIdle(keeperStop_); });
  }

  ~HartIpLink() override {
    {
      const std::lock_guard lock(mutex_);
      closeSession();
      keeperStop_ = true;
    }
    keeperWake_.notify_one();
    if (keeper_.joinable()) keeper_.join();
  }

  HartIpLink(const HartIpLink&) = delete;
  HartIpLink& operator=(const HartIpLink&) = delete;

  Result<Frame> transact(const Frame& request) override {
    const std::lock_guard lock(mutex_);
    return transactOne(request);
  }

  std::vector<Result<Frame>> transactAll(std::span<const Frame> requests) override {
    const std::lock_guard lock(mutex_);
    std::vector<Result<Frame>> replies;
    replies.reserve(requests.size());
    while (replies.size() < requests.size()) {
      const auto rest = requests.subspan(replies.size());
      if (!carriesDirect() || rest.size() < 2) {
        replies.push_back(transactOne(rest.front()));
        continue;
      }
      const auto batch = rest.first(std::min(rest.size(), kCommandsPerDirectPdu));
      auto answered = withRetries<std::vector<Frame>>([&] { return tryDirect(batch); });
      if (!answered) {
        // A server without Direct PDU is asked one by one from here on; any other failure
        // is the batch's first request's, as if it had gone alone.
        if (directRefused_) continue;
        replies.push_back(answered.error());
        continue;
      }
      // A command the device left unanswered, and those after it, go one by one.
      for (auto& reply : *answered) replies.push_back(std::move(reply));
      if (answered->size() < batch.size()) replies.push_back(transactOne(batch[answered->size()]));
    }
    return replies;
  }

  std::size_t commandsPerMessage() const override {
    return carriesDirect() ? kCommandsPerDirectPdu : 1;
  }

  Result<ip::AuditLog> readAuditLog() override {
    const std::lock_guard lock(mutex_);
    if (!secure()) return Link::readAuditLog();
    return withRetries<ip::AuditLog>([&]() -> Result<ip::AuditLog> {
      if (auto session = ensureSession(); !session) return session.error();
      auto answer = exchange(ip::MessageId::ReadAuditLog, ip::encodeAuditLogRequest({0, 0}),
                             Clock::now() + options_.replyTimeout);
      if (!answer) return answer.error();
      if (auto refused = refusal(*answer, "Read Audit Log", false)) return *refused;
      auto log = ip::decodeAuditLog(answer->body);
      if (!log) {
        return makeError(log.error().code,
                         description_ + ": the audit log is broken: " + log.error().message);
      }
      return log;
    });
  }

  Status keepAlive() override {
    const std::lock_guard lock(mutex_);
    return withRetries<Done>([&]() -> Status {
      if (auto session = ensureSession(); !session) return session.error();
      return sendKeepAlive();
    });
  }

  void close() override {
    const std::lock_guard lock(mutex_);
    closeSession();
  }

  std::string describe() const override { return description_; }

  bool secure() const override { return tlsContext_ && !fellBack_; }

 private:
  // Runs `attempt` once and again after each failure that a new try may cure, at most
  // `retries` more times; answers the last failure when none succeeded.
  template <class T, class Attempt>
  Result<T> withRetries(Attempt attempt) {
    const int tries = 1 + std::max(options_.retries, 0);
    std::optional<Error> failure;
    for (int i = 0; i < tries; ++i) {
      Result<T> result = attempt();
      if (result) return result;
      failure = result.error();
      // After a failed try the state of a TCP stream is unknown (a late answer may still be
      // on its way), and so is a DTLS session's (a server that started again knows it no
      // more and drops its records unanswered): the next try starts a new session.
      if (startsAfresh()) dropConnection();
      if (!retryable(failure->code)) break;
    }
    return *failure;
  }

  Result<Frame> transactOne(const Frame& request) {
    Frame outgoing = request;
    outgoing.address = request.address.withPrimaryMaster(options_.primaryMaster);
    auto body = encodeFrame(outgoing);
    if (!body) return body.error();
    return withRetries<Frame>([&] { return tryTransact(outgoing, *body); });
  }

  // Direct PDU is version 2's; a server that does not offer it said so once.
  bool carriesDirect() const { return secure() && !directRefused_; }

  // The requests in one Direct PDU: the replies of those the device answered, in order,
  // rebuilt as the frames a token-passing exchange would have brought.
  Result<std::vector<Frame>> tryDirect(std::span<const Frame> requests) {
    if (auto session = ensureSession(); !session) return session.error();
    // ensureSession may have fallen back to version 1.
    if (!carriesDirect()) return makeError(Errc::kRefused, description_ + ": no Direct PDU");
    ip::DirectPdu pdu;
    for (const auto& request : requests) pdu.commands.push_back({request.command, request.data});
    auto body = ip::encodeDirectPdu(pdu);
    if (!body) return body.error();
    auto answer = exchange(ip::MessageId::DirectPdu, std::move(*body),
                           Clock::now() + options_.replyTimeout);
    if (!answer) return answer.error();
    if (answer->header.status == ip::status::kCommandNotImplemented &&
        answer->header.type == ip::MessageType::Response) {
      directRefused_ = true;
      return makeError(Errc::kRefused, description_ + ": the server offers no Direct PDU");
    }
    if (auto refused = refusal(*answer, "Direct PDU", false)) return *refused;
    auto replied = ip::decodeDirectPdu(answer->body, true);
    if (!replied) {
      return makeError(replied.error().code,
                       description_ + ": the reply is broken: " + replied.error().message);
    }
    if (replied->commands.size() > requests.size()) {
      return makeError(Errc::kBadMessage, description_ + ": a Direct PDU answered " +
                                              std::to_string(replied->commands.size()) +
                                              " commands of " +
                                              std::to_string(requests.size()));
    }
    std::vector<Frame> replies;
    for (std::size_t i = 0; i < replied->commands.size(); ++i) {
      const auto& command = replied->commands[i];
      if (command.command != requests[i].command) {
        return makeError(Errc::kBadMessage,
                         description_ + ": a Direct PDU answered command " +
                             std::to_string(command.command) + " in the place of command " +
                             std::to_string(requests[i].command));
      }
      Frame reply;
      reply.type = FrameType::Reply;
      reply.address = requests[i].address;
      reply.command = requests[i].command;
      reply.data.reserve(command.data.size() + 1);
      reply.data.push_back(command.data.front());
      reply.data.push_back(replied->deviceStatus);
      reply.data.insert(reply.data.end(), command.data.begin() + 1, command.data.end());
      replies.push_back(std::move(reply));
    }
    return replies;
  }

  Result<Frame> tryTransact(const Frame& request, const Bytes& body) {
    const bool inSession = session_;
    auto frame = transactInSession(request, body);
    // A server that started again knows no session of ours and answers the request with an
    // error message, after which refusal() has forgotten the session: the request goes once
    // more, in a new one.
    if (!frame && inSession && !session_ && frame.error().code == Errc::kRefused) {
      frame = transactInSession(request, body);
    }
    return frame;
  }

  Result<Frame> transactInSession(const Frame& request, const Bytes& body) {
    if (auto session = ensureSession(); !session) return session.error();
    const auto deadline = Clock::now() + options_.replyTimeout;
    auto answer = exchange(ip::MessageId::TokenPassingPdu, body, deadline);
    while (answer) {
      if (auto refused = refusal(*answer, "the request", false)) return *refused;
      auto frame = decodeFrame(answer->body);
      if (!frame) {
        return makeError(frame.error().code,
                         description_ + ": the reply is broken: " + frame.error().message);
      }
      if (frame->type == FrameType::Reply && frame->command == request.command &&
          frame->address.sameDevice(request.address)) {
        return frame;
      }
      // A reply of another device or command is no answer to this request; keep waiting.
      answer = awaitResponse(ip::MessageId::TokenPassingPdu, sequence_, deadline);
    }
    return answer.error();
  }

  Status sendKeepAlive() {
    auto answer = exchange(ip::MessageId::KeepAlive, {}, Clock::now() + options_.replyTimeout);
    if (!answer) return answer.error();
    if (auto refused = refusal(*answer, "keep-alive", false)) return *refused;
    return Done{};
  }

  // The keep-alive thread: sends a keep-alive when the session has been idle for half its
  // timer. One that fails leaves the link without a session; the next request makes one.
  void keepAliveWhileIdle(const bool& stop) {
    std::unique_lock lock(mutex_);
    while (!stop) {
      if (!session_) {
        keeperWake_.wait(lock);
        continue;
      }
      const auto due = lastSent_ + inactivity_ / 2;
      if (Clock::now() < due) {
        keeperWake_.wait_until(lock, due);
        continue;
      }
      if (!sendKeepAlive() && startsAfresh()) dropConnection();
    }
  }

  // Ends the session with a session close (and TLS with its close_notify), and drops the
  // connection.
  void closeSession() {
    if (session_) {
      // Best effort: the session ends with the connection or its timer if this is lost.
      const auto timeout =
          std::min<std::chrono::milliseconds>(options_.replyTimeout, kCloseTimeout);
      (void)exchange(ip::MessageId::SessionClose, {}, Clock::now() + timeout);
      if (tls_ && tls_->established() && (tcp_.is_open() || udp_.is_open())) {
        tls_->shutdown();
        (void)sendRaw(tls_->takeOutgoing(), Clock::now() + timeout);
      }
    }
    dropConnection();
  }

  // Whether a failed try ends the session: on TCP, and in a DTLS session.
  bool startsAfresh() const { return transport_ == IpTransport::Tcp || tls_ != nullptr; }

  ip::HeaderCheck readerCheck() const {
    return tlsContext_ ? ip::HeaderCheck::kKnownVersions : ip::HeaderCheck::kVersion1Only;
  }

  std::uint8_t version() const { return secure() ? ip::kSecureVersion : ip::kVersion; }

  void notice(const std::string& line) const {
    if (options_.notice) {
      options_.notice(line);
    } else {
      std::cerr << line << std::endl;
    }
  }

  // Runs the TLS handshake on the open connection, to the deadline.
  Status handshake(Clock::time_point deadline) {
    tls_ = std::make_unique<detail::TlsChannel>(tlsContext_);
    // Bytes that came after the initiate's answer belong to TLS.
    tls_->received(reader_.takePending());
    const std::string identity = tlsContext_->clientKey().identity();
    const std::string layer = transport_ == IpTransport::Tcp ? "TLS" : "DTLS";
    for (;;) {
      const auto progress = tls_->handshake();
      if (auto sent = sendRaw(tls_->takeOutgoing(), deadline); !sent)
        return handshakeError(sent.error());
      if (progress == detail::TlsChannel::Progress::kDone) {
        // Records that came with the handshake's last message hold answers already.
        Bytes plain;
        if (auto opened = tls_->read(plain); !opened) tlsFailure_ = protocolError(opened.error());
        reader_.feed(plain);
        return Done{};
      }
      if (progress == detail::TlsChannel::Progress::kFailed) {
        switch (tls_->fault()) {
          case detail::TlsFault::kUnknownIdentity:
            return makeError(Errc::kRefused, description_ + ": the server knows no identity \"" +
                                                 identity + "\" (" + layer +
                                                 " handshake refused)");
          case detail::TlsFault::kWrongKey:
            return makeError(Errc::kRefused,
                             description_ + ": the server refused the key of identity \"" +
                                 identity +
                                 "\": the two sides' keys differ (" + layer + " handshake failed)");
          default:
            return makeError(Errc::kRefused, description_ + ": the " + layer + " handshake failed");
        }
      }
      if (transport_ == IpTransport::Tcp) {
        const auto received = readSome(tcp_, deadline);
        if (!received) return handshakeError(received.error());
        tls_->received(std::span(buffer_).first(*received));
        continue;
      }
      // DTLS sends its last flight again when no answer came within its own timer: a
      // datagram may be lost on the way, either way.
      const auto retransmit = tls_->retransmitIn();
      const auto until = retransmit ? std::min(deadline, Clock::now() + *retransmit) : deadline;
      const auto received = readSome(udp_, until);
      if (!received && received.error().code == Errc::kTimeout && until < deadline) {
        tls_->retransmitIfDue();
        continue;
      }
      if (!received) return handshakeError(received.error());
      tls_->received(std::span(buffer_).first(*received));
    }
  }

  Error handshakeError(const Error& error) const {
    switch (error.code) {
      case Errc::kTimeout:
        if (transport_ == IpTransport::Udp) {
          // DTLS drops a record that does not open instead of answering it with an alert.
          return makeError(Errc::kTimeout,
                           description_ + ": the DTLS handshake did not finish within " +
                               std::to_string(options_.replyTimeout.count()) +
                               " ms (a server drops what a wrong key sealed: when it answers "
                               "plain HART-IP, the two sides' keys differ)");
        }
        return makeError(Errc::kTimeout, description_ + ": the TLS handshake did not finish within " +
                                             std::to_string(options_.replyTimeout.count()) + " ms");
      case Errc::kClosed:
        return makeError(Errc::kClosed, description_ +
                                            ": the server closed the connection during the TLS "
                                            "handshake");
      default:
        return error;
    }
  }

  // The answer to a version 2 initiate from a server that serves version 1 only: a fallback
  // when the user allows it, else an error that says how to allow it.
  Status version1Only(const ip::Message& answer) {
    const std::string why = answer.header.status == ip::status::kSuccess
                                ? "it answered in version 1"
                                : ip::statusText(answer.header.status);
    if (!options_.secure->fallbackToVersion1) {
      return makeError(Errc::kRefused,
                       description_ + ": the server serves HART-IP version 1 only (" + why +
                           "), without security; add fallback=v1 to the URL to talk to it in the "
                           "clear");
    }
    notice(description_ + ": the server serves HART-IP version 1 only (" + why +
           "); falling back to an insecure version 1 session, as fallback=v1 allows");
    dropConnection();
    fellBack_ = true;
    reader_ = ip::MessageReader{readerCheck()};
    return ensureSession();
  }

  // Makes the connection and the session unless they are there and fresh.
  Status ensureSession() {
    if (session_ && idleTooLong()) closeSession();
    if (session_) return Done{};
    if (auto opened = openSocket(); !opened) return opened.error();

    const auto timer = static_cast<std::uint32_t>(std::clamp<std::chrono::milliseconds::rep>(
        options_.inactivityTimer.count(), 0, std::numeric_limits<std::uint32_t>::max()));
    const auto body = ip::encodeSessionInitiate(
        {.masterType = static_cast<std::uint8_t>(options_.primaryMaster ? 1 : 0),
         .inactivityTimerMs = timer});
    const auto deadline = Clock::now() + options_.replyTimeout;
    const bool handshakeFirst = secure() && options_.secure->handshakeFirst;
    if (handshakeFirst) {
      if (auto shaken = handshake(deadline); !shaken) return shaken.error();
    }
    auto answer = exchange(ip::MessageId::SessionInitiate, body, deadline);
    if (!answer) {
      // A server that requires secure sessions leaves a version 1 initiate unanswered.
      if ((answer.error().code == Errc::kTimeout || answer.error().code == Errc::kClosed) &&
          !secure()) {
        return makeError(answer.error().code, answer.error().message +
                                                  "; the session initiate was not answered: the "
                                                  "server may require a secure session "
                                                  "(hart-ips:// with a key)");
      }
      return answer.error();
    }
    if (secure() && !handshakeFirst && answer->header.version != ip::kSecureVersion &&
        answer->header.type != ip::MessageType::Error &&
        answer->header.type != ip::MessageType::Nak) {
      return version1Only(*answer);
    }
    if (auto refused = refusal(*answer, "session initiate", true)) return *refused;
    if (secure() && !handshakeFirst) {
      if (auto shaken = handshake(Clock::now() + options_.replyTimeout); !shaken) {
        return shaken.error();
      }
    }
    // The server may have set another timer (status "set to nearest"); its answer says which.
    const auto granted = ip::decodeSessionInitiate(answer->body);
    inactivity_ = std::chrono::milliseconds(granted ? granted->inactivityTimerMs : timer);
    session_ = true;
    keeperWake_.notify_one();
    return Done{};
  }

  // The server closes a session whose timer ran out; a request after that would be
  // refused. The tenth of the timer allows for the time the request takes to arrive.
  bool idleTooLong() const { return Clock::now() - lastSent_ >= inactivity_ - inactivity_ / 10; }

  Status openSocket() {
    std::error_code ec;
    if (transport_ == IpTransport::Udp) {
      if (udp_.is_open()) return Done{};
      // A connected socket hears only this server, and hears that nothing listens there.
      udp_.connect(udp::endpoint(address_, port_), ec);
      if (ec) return ioError("cannot open the socket", ec);
      return Done{};
    }
    if (tcp_.is_open()) return Done{};
    std::error_code result = asio::error::would_block;
    tcp_.async_connect(tcp::endpoint(address_, port_), [&](std::error_code e) { result = e; });
    runUntil(io_, Clock::now() + options_.replyTimeout, [&] { tcp_.close(ec); });
    if (result) {
      tcp_.close(ec);
      if (result == asio::error::operation_aborted) {
        return makeError(Errc::kTimeout, description_ + ": no connection within " +
                                             std::to_string(options_.replyTimeout.count()) + " ms");
      }
      return ioError("cannot connect", result);
    }
    tcp_.set_option(tcp::no_delay(true), ec);
    return Done{};
  }

  // The session and the connection are gone (TCP); a UDP socket stays, its session not.
  void dropConnection() {
    std::error_code ignored;
    session_ = false;
    tcp_.close(ignored);
    udp_.close(ignored);
    tls_.reset();
    reader_ = ip::MessageReader{readerCheck()};
  }

  // Sends a request with the next sequence number and waits for its response.
  Result<ip::Message> exchange(ip::MessageId id, Bytes body, Clock::time_point deadline) {
    ip::Message request;
    request.header.version = version();
    request.header.type = ip::MessageType::Request;
    request.header.id = id;
    request.header.sequence = ++sequence_;
    request.body = std::move(body);
    auto bytes = ip::encodeMessage(request);
    if (!bytes) return bytes.error();
    if (auto sent = send(*bytes, deadline); !sent) return sent.error();
    lastSent_ = Clock::now();
    return awaitResponse(id, sequence_, deadline);
  }

  // Sends a message, inside TLS when the session is.
  Status send(const Bytes& bytes, Clock::time_point deadline) {
    if (tls_ && tls_->established()) {
      if (auto sealed = tls_->write(bytes); !sealed) return protocolError(sealed.error());
      if (auto sent = sendRaw(tls_->takeOutgoing(), deadline); !sent) return sent.error();
    } else if (auto sent = sendRaw(bytes, deadline); !sent) {
      return sent.error();
    }
    if (options_.tap) options_.tap(Direction::Sent, bytes);
    return Done{};
  }

  Error protocolError(const Error& error) const {
    return makeError(error.code, description_ + ": " + error.message);
  }

  Status sendRaw(const Bytes& bytes, Clock::time_point deadline) {
    if (bytes.empty()) return Done{};
    std::error_code result = asio::error::would_block;
    std::error_code ignored;
    const auto done = [&](std::error_code ec, std::size_t) { result = ec; };
    if (transport_ == IpTransport::Tcp) {
      asio::async_write(tcp_, asio::buffer(bytes), done);
      runUntil(io_, deadline, [&] { tcp_.cancel(ignored); });
    } else {
      udp_.async_send(asio::buffer(bytes), done);
      runUntil(io_, deadline, [&] { udp_.cancel(ignored); });
    }
    if (result == asio::error::operation_aborted) return timeout();
    if (result) return ioError("cannot send", result);
    return Done{};
  }

  // The response to request `sequence` with `id`. Publish messages and late responses to
  // earlier requests are skipped; a response to a request not yet sent means that the two
  // sides are out of step.
  Result<ip::Message> awaitResponse(ip::MessageId id, std::uint16_t sequence,
                                    Clock::time_point deadline) {
    for (;;) {
      auto message = receive(deadline);
      if (!message) return message.error();
      const ip::Header& header = message->header;
      if (header.type == ip::MessageType::Request || header.type == ip::MessageType::Publish) {
        continue;
      }
      if (header.sequence != sequence) {
        if (isEarlier(header.sequence, sequence)) continue;
        return makeError(Errc::kSequence,
                         description_ + ": answer to request " + std::to_string(header.sequence) +
                             " while waiting for request " + std::to_string(sequence));
      }
      if (header.id != id) continue;
      return message;
    }
  }

  // Why an answer refuses its request, if it does. An error message or NAK also means that
  // the server no longer knows the session: the next request starts a new one.
  std::optional<Error> refusal(const ip::Message& answer, const std::string& what,
                               bool nearestIsFine) {
    const ip::Header& header = answer.header;
    if (header.type == ip::MessageType::Error || header.type == ip::MessageType::Nak) {
      session_ = false;
      return makeError(Errc::kRefused,
                       description_ + ": " + what + " answered with " +
                           (header.type == ip::MessageType::Nak ? "NAK" : "an error message") +
                           ": " + ip::statusText(header.status));
    }
    if (header.status == ip::status::kSuccess ||
        (nearestIsFine && header.status == ip::status::kSetToNearest)) {
      return std::nullopt;
    }
    return makeError(Errc::kRefused,
                     description_ + ": " + what + " refused: " + ip::statusText(header.status));
  }

  Result<ip::Message> receive(Clock::time_point deadline) {
    return transport_ == IpTransport::Tcp ? receiveTcp(deadline) : receiveUdp(deadline);
  }

  Result<ip::Message> receiveTcp(Clock::time_point deadline) {
    for (;;) {
      if (tlsFailure_ && !reader_.pending()) return *std::exchange(tlsFailure_, {});
      if (auto next = reader_.next()) {
        if (!*next) {
          return makeError(Errc::kBadMessage,
                           description_ + ": unreadable answer: " + next->error().message);
        }
        if (options_.tap) {
          if (auto bytes = ip::encodeMessage(next->value()))
            options_.tap(Direction::Received, *bytes);
        }
        return std::move(*next).value();
      }
      const auto received = readSome(tcp_, deadline);
      if (!received) return received.error();
      if (tls_ && tls_->established()) {
        tls_->received(std::span(buffer_).first(*received));
        Bytes plain;
        const auto opened = tls_->read(plain);
        reader_.feed(plain);
        // Messages that came before a failure are still answers.
        if (!opened && !reader_.pending()) return protocolError(opened.error());
        if (!opened) tlsFailure_ = protocolError(opened.error());
        continue;
      }
      reader_.feed(std::span(buffer_).first(*received));
    }
  }

  Result<ip::Message> receiveUdp(Clock::time_point deadline) {
    for (;;) {
      const auto received = readSome(udp_, deadline);
      if (!received) return received.error();
      auto datagram = std::span<const std::uint8_t>(buffer_).first(*received);
      Bytes plain;
      if (tls_ && tls_->established()) {
        // A record that does not open is dropped by DTLS as a datagram that is no message;
        // an alert or the server's close ends the session.
        tls_->received(datagram);
        if (auto opened = tls_->read(plain); !opened) {
          session_ = false;
          tls_.reset();
          return protocolError(opened.error());
        }
        datagram = plain;
      }
      if (datagram.empty()) continue;
      if (options_.tap) options_.tap(Direction::Received, datagram);
      // A datagram that is no message is dropped: the next one may well be the answer.
      if (auto message = ip::decodeMessage(datagram, readerCheck())) return message;
    }
  }

  template <class Socket>
  Result<std::size_t> readSome(Socket& socket, Clock::time_point deadline) {
    std::error_code result = asio::error::would_block;
    std::size_t size = 0;
    socket.async_receive(asio::buffer(buffer_), [&](std::error_code ec, std::size_t n) {
      result = ec;
      size = n;
    });
    std::error_code ignored;
    runUntil(io_, deadline, [&] { socket.cancel(ignored); });
    if (result == asio::error::operation_aborted) return timeout();
    // The end of a TCP stream comes as the error "end of file".
    if (result) return ioError("cannot receive", result);
    return size;
  }

  Error timeout() const {
    return makeError(Errc::kTimeout, description_ + ": no answer within " +
                                         std::to_string(options_.replyTimeout.count()) + " ms");
  }

  Error ioError(const std::string& what, std::error_code ec) const {
    if (peerClosed(ec))
      return makeError(Errc::kClosed, description_ + ": the peer closed the connection");
    return makeError(Errc::kIo, description_ + ": " + what + ": " + ec.message());
  }

  const asio::ip::address address_;
  const std::uint16_t port_;
  const IpTransport transport_;
  const LinkOptions options_;
  const std::string description_;
  // Set for secure sessions.
  const std::shared_ptr<const detail::TlsContext> tlsContext_;

  asio::io_context io_{1};
  tcp::socket tcp_{io_};
  udp::socket udp_{io_};
  ip::MessageReader reader_;
  Bytes buffer_ = Bytes(ip::kMaxMessageSize);
  // The TLS session of the connection, once its handshake began.
  std::unique_ptr<detail::TlsChannel> tls_;
  // A TLS failure that came after messages still to be read.
  std::optional<Error> tlsFailure_;
  // The server serves version 1 only and the user allowed that.
  bool fellBack_ = false;
  // The server answered a Direct PDU "command not implemented".
  bool directRefused_ = false;

  bool session_ = false;
  std::chrono::milliseconds inactivity_;
  Clock::time_point lastSent_{};
  std::uint16_t sequence_ = 0;

  // Every call, and the keep-alive thread, use the link under this lock.
  std::mutex mutex_;
  std::condition_variable keeperWake_;
  bool keeperStop_ = false;
  std::thread keeper_;
};

}  // namespace

Result<std::unique_ptr<Link>> openHartIpLink(const std::string& host, std::uint16_t port,
                                             IpTransport transport, LinkOptions options) {
  const std::string kind = transport == IpTransport::Tcp ? "tcp" : "udp";
  const bool bracket = host.find(':') != std::string::npos;
  std::string description = std::string(options.secure ? "hart-ips " : "hart-ip ") + kind + " " +
                            (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
  if (port == 0) return makeError(Errc::kBadAddress, description + ": port 0 cannot be reached");
  std::shared_ptr<const detail::TlsContext> tlsContext;
  if (options.secure) {
    auto context = detail::TlsContext::client(
        options.secure->key, options.secure->encoding,
        transport == IpTransport::Tcp ? detail::TlsTransport::kStream
                                      : detail::TlsTransport::kDatagram);
    if (!context)
      return makeError(context.error().code, description + ": " + context.error().message);
    tlsContext = std::move(*context);
  }

  std::error_code ec;
  auto address = asio::ip::make_address(host, ec);
  if (ec) {
    // A name is looked up once, here, by the system's resolver and its own time limits.
    asio::io_context io;
    tcp::resolver resolver(io);
    const auto found = resolver.resolve(host, std::to_string(port), ec);
    if (ec || found.empty()) {
      return makeError(Errc::kBadAddress, description + ": unknown host: " +
                                              (ec ? ec.message() : std::string("no address")));
    }
    address = found.begin()->endpoint().address();
  }
  return std::unique_ptr<Link>(std::make_unique<HartIpLink>(
      address, port, transport, std::move(options), std::move(description), std::move(tlsContext)));
}

}  // namespace dd::hart
