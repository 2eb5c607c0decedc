#pragma once
// Links from a host to a device: a HART-IP client over TCP or UDP, and a serial line to a
// HART modem. A link is used from one thread; each call blocks until the device answered,
// the timeout ran out after every retry, or the link failed, and never longer. A HART-IP
// link keeps its idle session alive from a thread of its own, between those calls.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hart/AuditLog.hpp"
#include "hart/Frame.hpp"
#include "hart/PreSharedKey.hpp"
#include "hart/Result.hpp"

namespace dd::hart {

/// Which way captured bytes went.
enum class Direction : std::uint8_t { Sent, Received };

/// Sees every HART-IP message or serial telegram a link sends and receives, whole, for
/// captures and traces.
using Tap = std::function<void(Direction, std::span<const std::uint8_t>)>;

enum class IpTransport : std::uint8_t { Tcp, Udp };

/// A secure HART-IP session (version 2): the session initiate in the clear, then a TLS 1.2
/// handshake with a pre-shared key on the same TCP connection (over UDP a DTLS 1.2 handshake
/// between the same two ports), then every message inside TLS or DTLS.
struct SecureSessionOptions {
  PreSharedKey key;
  PskEncoding encoding = PskEncoding::kKeyBytes;
  /// A server that serves version 1 only (it answers the version 2 initiate with "security
  /// not initialized" or "version not supported") is talked to in version 1, in the clear,
  /// on a new connection, after a notice says so. Off, the link fails and says why.
  bool fallbackToVersion1 = false;
  /// The handshake begins on connecting and the session initiate goes inside TLS: for a
  /// peer that is a plain TLS server (a test's TLS tool), not for HART-IP servers.
  bool handshakeFirst = false;
};

struct LinkOptions {
  /// How long to wait for a reply to one try. Serial: from the end of the request on the
  /// line (its characters at 1200 bit/s after the port took them), for the reply to begin;
  /// the characters that arrive meanwhile extend it by their time on the line.
  std::chrono::milliseconds replyTimeout{2000};
  /// How often a request is sent again after a timeout (not after a failure of the link).
  int retries = 2;
  /// Requests go out as the primary master (else as the secondary).
  bool primaryMaster = true;
  /// HART-IP: the inactivity close timer asked for at session initiate.
  std::chrono::milliseconds inactivityTimer{60000};
  /// HART-IP: a session idle for half the timer the server granted gets a keep-alive, so
  /// that it lasts while the host waits. Off, an idle session ends with its timer and the
  /// next request starts a new one.
  bool keepSessionAlive = true;
  /// Serial: preambles sent before each request.
  std::size_t preambles = 5;
  /// HART-IP: a secure session with this key, in place of a version 1 session.
  std::optional<SecureSessionOptions> secure;
  /// Where the link tells the user something they should know that is no error (a
  /// fallback to an insecure session); standard error when empty.
  std::function<void(const std::string&)> notice;
  /// Optional: sees the bytes that go over the link. On HART-IP it may be called from the
  /// link's keep-alive thread, never at the same time as another call of the link.
  Tap tap;
};

class Link {
 public:
  virtual ~Link() = default;

  /// Sends `request` and answers the device's reply to it: a reply frame from the same
  /// device with the same command number. Burst frames and late answers to earlier requests
  /// are skipped. A timeout is retried `retries` times.
  virtual Result<Frame> transact(const Frame& request) = 0;
  /// Sends requests to one device, in order, and answers each one's reply (or why there is
  /// none), as transact() would one after the other; a link that can carry several commands
  /// in one message (a secure HART-IP session's Direct PDU) does so, in fewer round trips.
  /// For requests that only read: a request that went out before a link failure may be
  /// sent again.
  virtual std::vector<Result<Frame>> transactAll(std::span<const Frame> requests);
  /// How many commands one message may carry: 1, or more where transactAll() saves round
  /// trips.
  virtual std::size_t commandsPerMessage() const { return 1; }
  /// The server's audit log, newest session first (HART-IP secure sessions); an error on
  /// links that have none.
  virtual Result<ip::AuditLog> readAuditLog();
  /// Keeps an idle session open (HART-IP keep-alive); nothing on a serial line.
  virtual Status keepAlive() = 0;
  /// Ends the session (HART-IP session close, sent for every session the link opened) and
  /// releases the connection or port; a later transact opens them again.
  virtual void close() = 0;
  /// "hart-ip tcp 127.0.0.1:5094", "hart-ips tcp 127.0.0.1:5094", "serial /dev/ttyUSB0".
  virtual std::string describe() const = 0;
  /// Whether the session the link holds, or will open, is inside TLS.
  virtual bool secure() const { return false; }
};

/// A HART-IP client. The connection and the session are made on first use and again after
/// the peer closed them (with `options.secure`, a secure session over TCP); the session's
/// inactivity timer is kept alive by every request, and by keep-alives while the host is idle.
Result<std::unique_ptr<Link>> openHartIpLink(const std::string& host, std::uint16_t port,
                                             IpTransport transport, LinkOptions options = {});

/// A serial line at 1200 bit/s, 8 data bits, odd parity, one stop bit.
Result<std::unique_ptr<Link>> openSerialLink(const std::string& device, LinkOptions options = {});

}  // namespace dd::hart
