// The HART-IP server: a TCP acceptor and a UDP socket that serve sessions to a frame
// handler. A TCP connection is one session; on UDP a session belongs to the peer's address
// and port. Everything runs on the caller's io_context; the state that handlers reach lives
// in a shared core, so that a handler still queued when the server object is gone finds it
// stopped instead of freed.
//
// With keys, a TCP connection whose version 2 session initiate was answered turns into a
// TLS session: its bytes go through TLS, and its messages carry version 2. So does a UDP
// session with DTLS: after its initiate, the peer's datagrams are DTLS records.
//
// No peer can hold the server: sessions and connections are counted per client address, a
// full session table makes room by the rules of HartIpServerOptions, a connection without a
// session must start one soon, and a peer that does not read its answers is not read from
// until it does. Every message whose header can be framed gets an answer, or is left
// unanswered only where it is no request.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <asio/buffer.hpp>
#include <asio/dispatch.hpp>
#include <asio/error.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include "AuditTrail.hpp"
#include "GuardedHandler.hpp"
#include "TlsChannel.hpp"
#include "hart/AuditLog.hpp"
#include "hart/DirectPdu.hpp"
#include "hart/HartIp.hpp"
#include "hart/Servers.hpp"

namespace dd::hart {
namespace {

using asio::ip::tcp;
using asio::ip::udp;
using Bytes = std::vector<std::uint8_t>;
using Milliseconds = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// After a failed accept (out of descriptors, say) the next one waits this long, so that the
// loop does not spin.
constexpr Milliseconds kAcceptPause{100};

// What a request does to its session.
enum class SessionEffect : std::uint8_t { kNone, kStart, kEnd, kRefused };

struct Answer {
  /// The response; none when the device stays silent.
  std::optional<ip::Message> response;
  SessionEffect effect = SessionEffect::kNone;
  /// The session's inactivity timer, with kStart.
  Milliseconds inactivity{};
};

class TcpPeer;

// A request of a session, and its answer if any, counted in the session's audit record.
void countInAudit(const std::shared_ptr<ip::AuditRecord>& record, const Answer& answer) {
  if (!record) return;
  ++record->requestCount;
  if (answer.response) ++record->responseCount;
}

class ServerCore : public std::enable_shared_from_this<ServerCore> {
 public:
  ServerCore(asio::io_context& io, HartIpServerOptions options, FrameHandler handler)
      : io_(io),
        options_(std::move(options)),
        handler_(detail::guarded(std::move(handler))),
        audit_(options_.auditRecords, options_.configurationChanges) {}

  Status listen();
  void start();
  void stop();

  asio::io_context& io() { return io_; }
  const HartIpServerOptions& options() const { return options_; }
  std::uint16_t tcpPort() const { return tcpPort_; }
  std::uint16_t udpPort() const { return udpPort_; }
  std::size_t sessionCount() const { return sessions_.load(); }

  /// The answer to a request of a peer at `address` with (`inSession`) or without a session.
  Answer answer(const ip::Message& request, bool inSession, bool overUdp,
                const asio::ip::address& address);
  /// The answer to a message whose header version 1 does not define; none for a message
  /// that is no request.
  std::optional<ip::Message> answerFault(const ip::Message& message, ip::HeaderFault fault) const;
  /// TLS for secure sessions over TCP; null when the server has no keys.
  const std::shared_ptr<const detail::TlsContext>& tls() const { return tls_; }
  /// Whether a version 1 message outside TLS goes unanswered.
  bool refusesVersion1() const { return tls_ && options_.requireSecure; }
  void sessionStarted() { ++sessions_; }
  void sessionEnded() { --sessions_; }
  void forget(const std::shared_ptr<TcpPeer>& peer) { tcpPeers_.erase(peer); }
  void tap(Direction direction, std::span<const std::uint8_t> bytes) const {
    if (options_.tap) options_.tap(direction, bytes);
  }
  detail::AuditTrail& audit() { return audit_; }
  /// Records an initiate that started no session (refused, or left unanswered).
  void auditBadInitiate(const asio::ip::address& client, std::uint16_t clientPort,
                        std::uint16_t serverPort, std::uint8_t version) {
    auto record = audit_.open(client, clientPort, serverPort,
                              version == ip::kVersion ? ip::session_status::kInsecure : 0);
    record->requestCount = 1;
    audit_.close(*record, ip::session_status::kBadInitiate);
  }

 private:
  struct UdpSession {
    explicit UdpSession(asio::io_context& io) : timer(io) {}
    asio::steady_timer timer;
    Milliseconds inactivity{};
    Clock::time_point lastHeard = Clock::now();
    // Set by the first message after the initiate (of a secure session: by the end of its
    // handshake, whose cookie only a sender at the address gets): the sender got the answer,
    // so it is no forged address.
    bool confirmed = false;
    // The DTLS session, from the answer to a version 2 initiate.
    std::unique_ptr<detail::TlsChannel> tls;
    std::shared_ptr<ip::AuditRecord> audit;
  };

  std::size_t sessionsFrom(const asio::ip::address& address) const;
  /// Ends a session to make room for a new one, when the rules allow; true when it did.
  bool makeRoom();
  /// Ends a UDP session; `why` goes into its audit record (aborted, timed out; 0 for a
  /// session close).
  void endUdpSession(std::map<udp::endpoint, std::shared_ptr<UdpSession>>::iterator found,
                     std::uint16_t why);
  Answer answerPdu(const ip::Message& request, ip::Message response);
  Answer answerDirect(const ip::Message& request, ip::Message response);
  std::uint16_t serverStatus() const;
  void accept();
  void receive();
  void onDatagram(std::size_t size);
  void onSecureDatagram(std::map<udp::endpoint, std::shared_ptr<UdpSession>>::iterator found,
                        std::span<const std::uint8_t> bytes);
  void armUdp(const udp::endpoint& peer, const std::shared_ptr<UdpSession>& session);
  /// Sends `message` to `peer`, inside DTLS when `tls` is given.
  void sendUdp(const udp::endpoint& peer, const ip::Message& message,
               detail::TlsChannel* tls = nullptr);
  void sendDatagram(const udp::endpoint& peer, Bytes bytes);

  asio::io_context& io_;
  const HartIpServerOptions options_;
  const FrameHandler handler_;
  detail::AuditTrail audit_;
  tcp::acceptor acceptor_{io_};
  asio::steady_timer acceptPause_{io_};
  udp::socket udp_{io_};
  std::shared_ptr<const detail::TlsContext> tls_;
  std::shared_ptr<const detail::TlsContext> dtls_;
  udp::endpoint sender_;
  Bytes datagram_ = Bytes(ip::kMaxMessageSize);
  std::uint16_t tcpPort_ = 0;
  std::uint16_t udpPort_ = 0;
  std::set<std::shared_ptr<TcpPeer>> tcpPeers_;
  std::map<udp::endpoint, std::shared_ptr<UdpSession>> udpSessions_;
  // Read by sessionCount() from any thread.
  std::atomic<std::size_t> sessions_{0};
  bool stopped_ = false;
};

// One TCP connection, which becomes a session with its session initiate.
class TcpPeer : public std::enable_shared_from_this<TcpPeer> {
 public:
  TcpPeer(const std::shared_ptr<ServerCore>& core, tcp::socket socket)
      : core_(core), socket_(std::move(socket)), timer_(core->io()) {
    std::error_code ec;
    const auto remote = socket_.remote_endpoint(ec);
    address_ = remote.address();
    port_ = remote.port();
    // Answers go out at once, not held back to be joined with the next.
    socket_.set_option(tcp::no_delay(true), ec);
  }

  const asio::ip::address& address() const { return address_; }
  bool inSession() const { return inSession_; }
  Clock::time_point lastHeard() const { return lastHeard_; }

  void start() {
    // A peer must start its session soon: it gets the shortest time a session may be idle.
    arm(core_.lock()->options().minInactivity);
    read();
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    std::error_code ignored;
    socket_.close(ignored);
    timer_.cancel();
    auto core = core_.lock();
    if (!core) return;
    if (inSession_) core->sessionEnded();
    inSession_ = false;
    // A session that ended otherwise than by its close was cut off or timed out.
    if (audit_) {
      core->audit().close(*audit_, timedOut_ ? ip::session_status::kTimedOut
                                             : ip::session_status::kAborted);
    }
    core->forget(shared_from_this());
  }

 private:
  void read() {
    socket_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](std::error_code ec, std::size_t size) {
                              self->onRead(ec, size);
                            });
  }

  void onRead(std::error_code ec, std::size_t size) {
    if (closed_) return;
    if (ec) {
      close();
      return;
    }
    const auto bytes = std::span<const std::uint8_t>(buffer_).first(size);
    if (tls_) {
      fromTls(bytes);
    } else {
      reader_.feed(bytes);
      takeMessages();
    }
    if (closing_ || closed_) return;
    // A peer that does not read its answers is not read from: what it sends waits in its
    // socket, and the server holds no more than one read's answers for it.
    if (writes_.empty()) read();
  }

  void takeMessages() {
    while (auto next = reader_.next()) {
      // A header without a usable byte count leaves no way to find the next message.
      if (!*next) {
        close();
        return;
      }
      handle(next->value());
      if (closing_ || closed_) return;
      // The initiate of a secure session was answered: what follows it is TLS.
      if (tls_ && !tls_->established()) {
        fromTls(reader_.takePending());
        return;
      }
    }
  }

  // Bytes of the TLS session: the handshake, then records that hold messages.
  void fromTls(std::span<const std::uint8_t> bytes) {
    tls_->received(bytes);
    if (!tls_->established()) {
      const auto progress = tls_->handshake();
      writeRaw(tls_->takeOutgoing());
      if (progress == detail::TlsChannel::Progress::kFailed) {
        finish();
        return;
      }
      if (progress == detail::TlsChannel::Progress::kWantsMore) return;
      // The session's own timer runs from the end of the handshake.
      arm(inactivity_);
    }
    Bytes plain;
    const auto opened = tls_->read(plain);
    reader_.feed(plain);
    takeMessages();
    if (!opened && !closed_) {
      // A broken record, an alert or the peer's close_notify: TLS's answer, if any, and done.
      writeRaw(tls_->takeOutgoing());
      finish();
    }
  }

  // No more requests are read; the connection closes when its answers are written.
  void finish() {
    closing_ = true;
    if (writes_.empty()) close();
  }

  void handle(const ip::Message& request) {
    auto core = core_.lock();
    if (!core) return;
    if (auto bytes = ip::encodeMessage(request)) core->tap(Direction::Received, *bytes);
    lastHeard_ = Clock::now();

    // Outside TLS a version 2 initiate opens a secure session where the server has keys; a
    // server that requires one leaves everything else there unanswered.
    const bool opensSecure = !tls_ && !inSession_ && core->tls() &&
                             request.header.version == ip::kSecureVersion &&
                             request.header.id == ip::MessageId::SessionInitiate;
    if (!tls_ && !opensSecure && core->refusesVersion1()) {
      if (request.header.id == ip::MessageId::SessionInitiate && !inSession_)
        core->auditBadInitiate(address_, port_, core->tcpPort(), request.header.version);
      return;
    }
    const std::uint8_t version = tls_ || opensSecure ? ip::kSecureVersion : ip::kVersion;

    Answer answer;
    if (const auto fault = ip::headerFault(request.header, version);
        fault != ip::HeaderFault::kNone) {
      answer.response = core->answerFault(request, fault);
    } else if (request.header.type == ip::MessageType::Request) {
      answer = core->answer(request, inSession_, false, address_);
    } else {
      return;
    }
    // Inside a secure session every answer carries version 2.
    if (answer.response && version == ip::kSecureVersion) answer.response->header.version = version;
    if (answer.effect == SessionEffect::kStart && !inSession_) {
      audit_ = core->audit().open(address_, port_, core->tcpPort(),
                                  version == ip::kVersion ? ip::session_status::kInsecure : 0);
    }
    countInAudit(audit_, answer);
    switch (answer.effect) {
      case SessionEffect::kStart:
        inSession_ = true;
        inactivity_ = answer.inactivity;
        core->sessionStarted();
        break;
      case SessionEffect::kEnd:
        inSession_ = false;
        core->sessionEnded();
        closing_ = true;
        if (audit_) core->audit().close(*audit_, 0);
        break;
      case SessionEffect::kRefused:
        closing_ = true;
        core->auditBadInitiate(address_, port_, core->tcpPort(), version);
        break;
      case SessionEffect::kNone:
        break;
    }
    // Every message keeps the session alive; a peer without a session keeps its first timer.
    if (inSession_) arm(inactivity_);
    if (answer.response) {
      if (auto bytes = ip::encodeMessage(*answer.response)) {
        core->tap(Direction::Sent, *bytes);
        send(*bytes);
      }
    }
    if (opensSecure && answer.effect == SessionEffect::kStart) {
      // The handshake must finish as soon as a session must start.
      tls_ = std::make_unique<detail::TlsChannel>(core->tls());
      arm(core->options().minInactivity);
    }
    if (closing_ && tls_ && tls_->established()) {
      tls_->shutdown();
      writeRaw(tls_->takeOutgoing());
    }
    if (closing_ && writes_.empty()) close();
  }

  // Sends a message, inside TLS when the session is.
  void send(const Bytes& bytes) {
    if (!tls_ || !tls_->established()) {
      writeRaw(bytes);
      return;
    }
    if (!tls_->write(bytes)) {
      closing_ = true;
      return;
    }
    writeRaw(tls_->takeOutgoing());
  }

  void writeRaw(Bytes bytes) {
    if (bytes.empty()) return;
    writes_.push_back(std::move(bytes));
    if (writes_.size() == 1) writeNext();
  }

  void writeNext() {
    asio::async_write(socket_, asio::buffer(writes_.front()),
                      [self = shared_from_this()](std::error_code ec, std::size_t) {
                        if (self->closed_) return;
                        if (ec) {
                          self->close();
                          return;
                        }
                        self->writes_.pop_front();
                        if (!self->writes_.empty()) {
                          self->writeNext();
                        } else if (self->closing_) {
                          self->close();
                        } else {
                          self->read();
                        }
                      });
  }

  void arm(Milliseconds timeout) {
    timer_.expires_after(timeout);
    timer_.async_wait([self = shared_from_this()](std::error_code ec) {
      // A wait that completed just before the timer was set again is not the end of it.
      if (!ec && self->timer_.expiry() <= Clock::now()) {
        self->timedOut_ = self->inSession_;
        self->close();
      }
    });
  }

  std::weak_ptr<ServerCore> core_;
  tcp::socket socket_;
  asio::ip::address address_;
  std::uint16_t port_ = 0;
  asio::steady_timer timer_;
  ip::MessageReader reader_{ip::HeaderCheck::kFrameOnly};
  std::array<std::uint8_t, 4096> buffer_{};
  std::deque<Bytes> writes_;
  // The TLS session, from the answer to a version 2 initiate.
  std::unique_ptr<detail::TlsChannel> tls_;
  Milliseconds inactivity_{};
  Clock::time_point lastHeard_ = Clock::now();
  // The session's audit record, from its initiate.
  std::shared_ptr<ip::AuditRecord> audit_;
  bool timedOut_ = false;
  bool inSession_ = false;
  // No more requests are read; the connection closes when its answers are written.
  bool closing_ = false;
  bool closed_ = false;
};

Status ServerCore::listen() {
  std::error_code ec;
  const auto address = asio::ip::make_address(options_.address, ec);
  if (ec) {
    return makeError(Errc::kBadAddress,
                     "HART-IP server: \"" + options_.address + "\" is no IP address");
  }
  if (!options_.tcp && !options_.udp) {
    return makeError(Errc::kBadAddress, "HART-IP server: neither TCP nor UDP is served");
  }
  if (options_.requireSecure && options_.keys.empty()) {
    return makeError(Errc::kBadAddress,
                     "HART-IP server: secure sessions are required, but no "
                     "key is given");
  }
  if (!options_.keys.empty()) {
    auto context = detail::TlsContext::server(options_.keys, options_.keyEncoding);
    if (!context)
      return makeError(context.error().code, "HART-IP server: " + context.error().message);
    tls_ = std::move(*context);
    auto datagrams = detail::TlsContext::server(options_.keys, options_.keyEncoding,
                                                detail::TlsTransport::kDatagram);
    if (!datagrams)
      return makeError(datagrams.error().code, "HART-IP server: " + datagrams.error().message);
    dtls_ = std::move(*datagrams);
  }
  const auto where = [&](std::uint16_t port) {
    return options_.address + " port " + std::to_string(port);
  };
  std::uint16_t port = options_.port;
  if (options_.tcp) {
    const tcp::endpoint endpoint(address, port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) tcpPort_ = acceptor_.local_endpoint(ec).port();
    if (ec) {
      return makeError(Errc::kIo,
                       "HART-IP server: cannot listen on TCP " + where(port) + ": " + ec.message());
    }
    port = tcpPort_;
  }
  if (options_.udp) {
    udp_.open(address.is_v4() ? udp::v4() : udp::v6(), ec);
    if (!ec) udp_.bind(udp::endpoint(address, port), ec);
    // An ephemeral TCP port may be taken on UDP: then UDP gets a number of its own.
    if (ec && options_.port == 0 && port != 0) {
      port = 0;
      udp_.bind(udp::endpoint(address, port), ec);
    }
    if (!ec) udpPort_ = udp_.local_endpoint(ec).port();
    if (ec) {
      return makeError(Errc::kIo,
                       "HART-IP server: cannot bind UDP " + where(port) + ": " + ec.message());
    }
  }
  return Done{};
}

void ServerCore::start() {
  if (acceptor_.is_open()) accept();
  if (udp_.is_open()) receive();
}

void ServerCore::stop() {
  if (stopped_) return;
  stopped_ = true;
  std::error_code ignored;
  acceptor_.close(ignored);
  acceptPause_.cancel();
  udp_.close(ignored);
  for (auto& [peer, session] : udpSessions_) {
    session->timer.cancel();
    if (session->audit) audit_.close(*session->audit, ip::session_status::kAborted);
  }
  sessions_ -= udpSessions_.size();
  udpSessions_.clear();
  // Closing a peer takes it out of the set.
  auto peers = tcpPeers_;
  for (const auto& peer : peers) peer->close();
}

Answer ServerCore::answer(const ip::Message& request, bool inSession, bool overUdp,
                          const asio::ip::address& address) {
  ip::Message response;
  response.header.type = ip::MessageType::Response;
  response.header.id = request.header.id;
  response.header.sequence = request.header.sequence;
  const auto reply = [&](std::uint8_t status, SessionEffect effect = SessionEffect::kNone) {
    response.header.status = status;
    return Answer{response, effect};
  };

  if (request.header.id == ip::MessageId::SessionInitiate) {
    // A UDP peer that initiates again lost its session's answer or its state: it gets a new
    // session in place of the old. A TCP connection holds one session only.
    if (inSession && !overUdp) return reply(ip::status::kSessionAlreadyExists);
    const auto asked = ip::decodeSessionInitiate(request.body);
    if (!asked) return reply(ip::status::kTooFewDataBytes);
    if (asked->masterType > 1) return reply(ip::status::kInvalidSelection);
    // A TCP peer that asks is one of its address's connections already.
    const std::size_t others = sessionsFrom(address) - (overUdp ? 0 : 1);
    if (!inSession && (others >= options_.maxPerAddress ||
                       (sessions_.load() >= options_.maxSessions && !makeRoom()))) {
      return reply(ip::status::kAllSessionsInUse, SessionEffect::kRefused);
    }
    const Milliseconds wanted{asked->inactivityTimerMs};
    const Milliseconds granted = std::clamp(
        wanted, options_.minInactivity, std::max(options_.minInactivity, options_.maxInactivity));
    response.body = ip::encodeSessionInitiate(
        {.masterType = asked->masterType,
         .inactivityTimerMs = static_cast<std::uint32_t>(granted.count())});
    Answer started = reply(granted == wanted ? ip::status::kSuccess : ip::status::kSetToNearest,
                           SessionEffect::kStart);
    started.inactivity = granted;
    return started;
  }
  // Nothing but a session initiate is served outside a session: an error message says so,
  // and the peer may still initiate one.
  if (!inSession) {
    response.header.type = ip::MessageType::Error;
    return reply(ip::status::kInvalidSelection);
  }
  switch (request.header.id) {
    case ip::MessageId::SessionClose:
      return reply(ip::status::kSuccess, SessionEffect::kEnd);
    case ip::MessageId::TokenPassingPdu:
      return answerPdu(request, response);
    case ip::MessageId::DirectPdu:
      return answerDirect(request, response);
    case ip::MessageId::ReadAuditLog: {
      const auto asked = ip::decodeAuditLogRequest(request.body);
      if (!asked) return reply(ip::status::kTooFewDataBytes);
      auto body = ip::encodeAuditLog(audit_.read(asked->firstRecord, asked->count, serverStatus()));
      if (!body) return reply(ip::status::kDeviceSpecificError);
      response.body = std::move(*body);
      return reply(ip::status::kSuccess);
    }
    case ip::MessageId::KeepAlive:
    case ip::MessageId::SessionInitiate:
      break;
  }
  return reply(ip::status::kSuccess);
}

std::uint16_t ServerCore::serverStatus() const {
  std::uint16_t status = 0;
  if (tls_) status |= ip::server_status::kSecureSessions;
  if (refusesVersion1()) status |= ip::server_status::kSecureOnly;
  return status;
}

std::optional<ip::Message> ServerCore::answerFault(const ip::Message& message,
                                                   ip::HeaderFault fault) const {
  // Only a request is answered: an answer to an answer could start two servers talking
  // to each other for ever. A type this server does not know may be a request it does not.
  if (message.header.type != ip::MessageType::Request && fault != ip::HeaderFault::kUnknownType) {
    return std::nullopt;
  }
  ip::Message answer;
  answer.header.type = ip::MessageType::Error;
  answer.header.id = message.header.id;
  answer.header.sequence = message.header.sequence;
  switch (fault) {
    case ip::HeaderFault::kOtherVersion:
      // A client that probes for a later version with its session initiate gets a response
      // it can fall back on; the header carries the version this server speaks.
      if (message.header.id == ip::MessageId::SessionInitiate) {
        answer.header.type = ip::MessageType::Response;
        answer.header.status = message.header.version == 2 ? ip::status::kSecurityNotInitialized
                                                           : ip::status::kVersionNotSupported;
      } else {
        answer.header.status = ip::status::kVersionNotSupported;
      }
      break;
    case ip::HeaderFault::kUnknownType:
      answer.header.status = ip::status::kInvalidSelection;
      break;
    case ip::HeaderFault::kUnknownId:
      answer.header.status = ip::status::kCommandNotImplemented;
      break;
    case ip::HeaderFault::kNone:
      return std::nullopt;
  }
  return answer;
}

std::size_t ServerCore::sessionsFrom(const asio::ip::address& address) const {
  std::size_t count = 0;
  // A TCP connection counts before it holds a session: it will ask for one.
  for (const auto& peer : tcpPeers_) count += peer->address() == address ? 1 : 0;
  for (const auto& [peer, session] : udpSessions_) count += peer.address() == address ? 1 : 0;
  return count;
}

bool ServerCore::makeRoom() {
  // First a UDP session that never went beyond its initiate, the one heard from longest ago.
  auto unconfirmed = udpSessions_.end();
  for (auto at = udpSessions_.begin(); at != udpSessions_.end(); ++at) {
    if (!at->second->confirmed && (unconfirmed == udpSessions_.end() ||
                                   at->second->lastHeard < unconfirmed->second->lastHeard)) {
      unconfirmed = at;
    }
  }
  if (unconfirmed != udpSessions_.end()) {
    endUdpSession(unconfirmed, ip::session_status::kAborted);
    return true;
  }
  // Else the session idle longest, if it has been idle long enough.
  const auto idleSince = Clock::now() - options_.idleBeforeEviction;
  std::shared_ptr<TcpPeer> idleTcp;
  auto idleUdp = udpSessions_.end();
  Clock::time_point oldest = idleSince;
  for (const auto& peer : tcpPeers_) {
    if (peer->inSession() && peer->lastHeard() <= oldest) {
      oldest = peer->lastHeard();
      idleTcp = peer;
    }
  }
  for (auto at = udpSessions_.begin(); at != udpSessions_.end(); ++at) {
    if (at->second->lastHeard <= oldest) {
      oldest = at->second->lastHeard;
      idleUdp = at;
      idleTcp.reset();
    }
  }
  if (idleTcp) {
    idleTcp->close();
    return true;
  }
  if (idleUdp != udpSessions_.end()) {
    endUdpSession(idleUdp, ip::session_status::kAborted);
    return true;
  }
  return false;
}

void ServerCore::endUdpSession(
    std::map<udp::endpoint, std::shared_ptr<UdpSession>>::iterator found, std::uint16_t why) {
  found->second->timer.cancel();
  if (found->second->audit) audit_.close(*found->second->audit, why);
  udpSessions_.erase(found);
  sessionEnded();
}

Answer ServerCore::answerPdu(const ip::Message& request, ip::Message response) {
  auto frame = decodeFrame(request.body);
  if (!frame || frame->type != FrameType::Request) {
    // A body cut short lacks data bytes; anything else in it is no request to pass on.
    response.header.status = !frame && frame.error().code == Errc::kTruncated
                                 ? ip::status::kTooFewDataBytes
                                 : ip::status::kInvalidSelection;
    return Answer{response};
  }
  // A device that does not answer stays silent here as on its wire: the client's timeout and
  // retry deal with it as with a reply lost on the way, which an error status would not let
  // it do.
  auto reply = handler_(*frame);
  if (!reply) return Answer{};
  auto bytes = encodeFrame(*reply);
  if (!bytes) {
    response.header.status = ip::status::kDeviceSpecificError;
    return Answer{response};
  }
  response.body = std::move(*bytes);
  return Answer{response};
}

Answer ServerCore::answerDirect(const ip::Message& request, ip::Message response) {
  if (!options_.deviceAddress) {
    response.header.status = ip::status::kCommandNotImplemented;
    return Answer{response};
  }
  const auto asked = ip::decodeDirectPdu(request.body, false);
  if (!asked) {
    response.header.status = asked.error().code == Errc::kTruncated
                                 ? ip::status::kTooFewDataBytes
                                 : ip::status::kInvalidSelection;
    return Answer{response};
  }
  const Address device = options_.deviceAddress().withPrimaryMaster(true);
  ip::DirectPdu answered;
  for (const auto& command : asked->commands) {
    ip::DirectCommand out{command.command, {}};
    // The frames of this device carry one-byte command numbers.
    if (command.command > 0xFF) {
      out.data = {response_code::kCommandNotImplemented};
      answered.commands.push_back(std::move(out));
      continue;
    }
    const Frame frame{.type = FrameType::Request,
                      .address = device,
                      .command = static_cast<std::uint8_t>(command.command),
                      .expansion = {},
                      .data = command.data};
    // A command the device leaves unanswered ends the answer: the client sends it and what
    // follows again, one by one.
    const auto reply = handler_(frame);
    if (!reply || reply->data.empty()) break;
    out.data.push_back(reply->data[0]);
    if (reply->data.size() >= 2) {
      answered.deviceStatus = reply->data[1];
      out.data.insert(out.data.end(), reply->data.begin() + 2, reply->data.end());
    }
    answered.commands.push_back(std::move(out));
  }
  auto body = ip::encodeDirectPdu(answered);
  if (!body) {
    response.header.status = ip::status::kDeviceSpecificError;
    return Answer{response};
  }
  response.body = std::move(*body);
  return Answer{response};
}

void ServerCore::accept() {
  acceptor_.async_accept([self = shared_from_this()](std::error_code ec, tcp::socket socket) {
    if (self->stopped_ || ec == asio::error::operation_aborted) return;
    if (ec) {
      self->acceptPause_.expires_after(kAcceptPause);
      self->acceptPause_.async_wait([self](std::error_code waited) {
        if (!waited && !self->stopped_) self->accept();
      });
      return;
    }
    auto peer = std::make_shared<TcpPeer>(self, std::move(socket));
    // Beyond the limits the connection is closed before anything is read from it.
    if (self->tcpPeers_.size() >= self->options_.maxConnections ||
        self->sessionsFrom(peer->address()) >= self->options_.maxPerAddress) {
      peer->close();
    } else {
      self->tcpPeers_.insert(peer);
      peer->start();
    }
    self->accept();
  });
}

void ServerCore::receive() {
  udp_.async_receive_from(asio::buffer(datagram_), sender_,
                          [self = shared_from_this()](std::error_code ec, std::size_t size) {
                            if (self->stopped_ || ec == asio::error::operation_aborted) return;
                            // Other errors (an ICMP report on an earlier answer) concern one
                            // peer, not the socket.
                            if (!ec) self->onDatagram(size);
                            self->receive();
                          });
}

// Whether a datagram is a DTLS record: its first byte is a record's content type (20 to 25),
// where a HART-IP message's is its version.
bool isDtlsRecord(std::span<const std::uint8_t> bytes) {
  return !bytes.empty() && bytes.front() >= 20 && bytes.front() <= 25;
}

std::string peerName(const udp::endpoint& peer) {
  return peer.address().to_string() + " " + std::to_string(peer.port());
}

void ServerCore::onDatagram(std::size_t size) {
  const auto bytes = std::span<const std::uint8_t>(datagram_).first(size);
  const udp::endpoint peer = sender_;
  auto found = udpSessions_.find(peer);
  if (found != udpSessions_.end() && found->second->tls && isDtlsRecord(bytes)) {
    onSecureDatagram(found, bytes);
    return;
  }
  tap(Direction::Received, bytes);
  // A datagram that is no message is dropped unanswered: without a readable header there is
  // no sequence number to answer, and answers to garbage would let a forged sender address
  // turn this server on a third party. No answer is longer than the datagram it answers.
  const auto request = ip::decodeMessage(bytes, ip::HeaderCheck::kFrameOnly);
  if (!request) return;
  // Outside DTLS a version 2 initiate opens a secure session where the server has keys; a
  // server that requires one leaves everything else there unanswered.
  const bool opensSecure = dtls_ && request->header.version == ip::kSecureVersion &&
                           request->header.id == ip::MessageId::SessionInitiate;
  if (!opensSecure && refusesVersion1()) {
    if (request->header.id == ip::MessageId::SessionInitiate && found == udpSessions_.end())
      auditBadInitiate(peer.address(), peer.port(), udpPort_, request->header.version);
    return;
  }
  const std::uint8_t version = opensSecure ? ip::kSecureVersion : ip::kVersion;
  if (const auto fault = ip::headerFault(request->header, version);
      fault != ip::HeaderFault::kNone) {
    if (auto answer = answerFault(*request, fault)) sendUdp(peer, *answer);
    return;
  }
  if (request->header.type != ip::MessageType::Request) return;
  // A secure session's messages travel inside DTLS; in the clear it may only begin again.
  if (found != udpSessions_.end() && found->second->tls &&
      request->header.id != ip::MessageId::SessionInitiate) {
    return;
  }

  if (found != udpSessions_.end()) {
    found->second->lastHeard = Clock::now();
    if (request->header.id != ip::MessageId::SessionInitiate && !found->second->tls)
      found->second->confirmed = true;
  }
  Answer answer = this->answer(*request, found != udpSessions_.end(), true, peer.address());
  switch (answer.effect) {
    case SessionEffect::kStart:
      if (found == udpSessions_.end()) {
        found = udpSessions_.emplace(peer, std::make_shared<UdpSession>(io_)).first;
        sessionStarted();
      }
      found->second->inactivity = answer.inactivity;
      // A session initiated again starts afresh, with a handshake of its own if secure.
      found->second->confirmed = false;
      found->second->tls.reset();
      if (found->second->audit) audit_.close(*found->second->audit, 0);
      found->second->audit =
          audit_.open(peer.address(), peer.port(), udpPort_,
                      opensSecure ? std::uint16_t{0} : ip::session_status::kInsecure);
      if (opensSecure) found->second->tls = std::make_unique<detail::TlsChannel>(dtls_, peerName(peer));
      break;
    case SessionEffect::kEnd:
      countInAudit(found->second->audit, answer);
      endUdpSession(found, 0);
      found = udpSessions_.end();
      break;
    case SessionEffect::kRefused:
      auditBadInitiate(peer.address(), peer.port(), udpPort_, version);
      break;
    case SessionEffect::kNone:
      break;
  }
  if (found != udpSessions_.end()) {
    countInAudit(found->second->audit, answer);
    armUdp(peer, found->second);
  }
  if (answer.response) {
    if (opensSecure) answer.response->header.version = ip::kSecureVersion;
    sendUdp(peer, *answer.response);
  }
}

// A datagram of a secure session: the handshake, then records that hold one message each.
void ServerCore::onSecureDatagram(
    std::map<udp::endpoint, std::shared_ptr<UdpSession>>::iterator found,
    std::span<const std::uint8_t> bytes) {
  const udp::endpoint peer = found->first;
  const std::shared_ptr<UdpSession> session = found->second;
  detail::TlsChannel& tls = *session->tls;
  session->lastHeard = Clock::now();
  tls.received(bytes);
  if (!tls.established()) {
    const auto progress = tls.handshake();
    sendDatagram(peer, tls.takeOutgoing());
    if (progress == detail::TlsChannel::Progress::kFailed) {
      endUdpSession(found, ip::session_status::kAborted);
      return;
    }
    if (progress == detail::TlsChannel::Progress::kWantsMore) return;
    // The cookie came back from the peer's address: the session is the peer's, and its own
    // timer runs from here.
    session->confirmed = true;
    armUdp(peer, session);
  }
  Bytes plain;
  const auto opened = tls.read(plain);
  if (!opened) {
    // An alert or the peer's close_notify: DTLS's answer, if any, and the session ends.
    sendDatagram(peer, tls.takeOutgoing());
    endUdpSession(found, ip::session_status::kAborted);
    return;
  }
  if (plain.empty()) return;
  tap(Direction::Received, plain);
  const auto request = ip::decodeMessage(plain, ip::HeaderCheck::kFrameOnly);
  if (!request) return;
  if (const auto fault = ip::headerFault(request->header, ip::kSecureVersion);
      fault != ip::HeaderFault::kNone) {
    if (auto answer = answerFault(*request, fault)) {
      answer->header.version = ip::kSecureVersion;
      sendUdp(peer, *answer, &tls);
    }
    return;
  }
  if (request->header.type != ip::MessageType::Request) return;
  Answer answer = this->answer(*request, true, true, peer.address());
  countInAudit(session->audit, answer);
  if (answer.effect == SessionEffect::kStart) session->inactivity = answer.inactivity;
  if (answer.response) {
    answer.response->header.version = ip::kSecureVersion;
    sendUdp(peer, *answer.response, &tls);
  }
  if (answer.effect == SessionEffect::kEnd) {
    tls.shutdown();
    sendDatagram(peer, tls.takeOutgoing());
    endUdpSession(found, 0);
    return;
  }
  armUdp(peer, session);
}

void ServerCore::armUdp(const udp::endpoint& peer, const std::shared_ptr<UdpSession>& session) {
  // A secure session must finish its handshake as soon as a TCP peer must start its session.
  session->timer.expires_after(session->tls && !session->tls->established()
                                   ? options_.minInactivity
                                   : session->inactivity);
  session->timer.async_wait([self = shared_from_this(), peer,
                             weak = std::weak_ptr<UdpSession>(session)](std::error_code ec) {
    if (ec || self->stopped_) return;
    const auto found = self->udpSessions_.find(peer);
    // The session may have ended and another begun for the same peer meanwhile, or its timer
    // been set again just after this wait completed.
    if (found == self->udpSessions_.end() || found->second != weak.lock() ||
        found->second->timer.expiry() > std::chrono::steady_clock::now()) {
      return;
    }
    self->endUdpSession(found, ip::session_status::kTimedOut);
  });
}

void ServerCore::sendUdp(const udp::endpoint& peer, const ip::Message& message,
                         detail::TlsChannel* tls) {
  auto bytes = ip::encodeMessage(message);
  if (!bytes) return;
  tap(Direction::Sent, *bytes);
  if (tls == nullptr) {
    sendDatagram(peer, std::move(*bytes));
    return;
  }
  if (tls->write(*bytes)) sendDatagram(peer, tls->takeOutgoing());
}

void ServerCore::sendDatagram(const udp::endpoint& peer, Bytes bytes) {
  if (bytes.empty()) return;
  auto shared = std::make_shared<Bytes>(std::move(bytes));
  // A lost datagram is the client's to retry.
  udp_.async_send_to(asio::buffer(*shared), peer, [shared](std::error_code, std::size_t) {});
}

class HartIpServerHandle final : public HartIpServer {
 public:
  explicit HartIpServerHandle(std::shared_ptr<ServerCore> core) : core_(std::move(core)) {}
  ~HartIpServerHandle() override { stop(); }

  HartIpServerHandle(const HartIpServerHandle&) = delete;
  HartIpServerHandle& operator=(const HartIpServerHandle&) = delete;

  std::uint16_t tcpPort() const override { return core_->tcpPort(); }
  std::uint16_t udpPort() const override { return core_->udpPort(); }
  std::size_t sessionCount() const override { return core_->sessionCount(); }

  // Runs on the io_context's thread, now when called there, else as soon as it gets to it.
  void stop() override {
    asio::dispatch(core_->io(), [core = core_] { core->stop(); });
  }

 private:
  std::shared_ptr<ServerCore> core_;
};

}  // namespace

Result<std::unique_ptr<HartIpServer>> HartIpServer::open(asio::io_context& io,
                                                         HartIpServerOptions options,
                                                         FrameHandler handler) {
  auto core = std::make_shared<ServerCore>(io, std::move(options), std::move(handler));
  if (auto listening = core->listen(); !listening) return listening.error();
  core->start();
  return std::unique_ptr<HartIpServer>(std::make_unique<HartIpServerHandle>(std::move(core)));
}

}  // namespace dd::hart
