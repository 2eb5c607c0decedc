#pragma once
// The device side of the links: a HART-IP server (TCP and UDP) and a serial port server
// (an existing port, or a pseudo-terminal it opens, so that a host can use it as a modem
// port). Both run on an io_context that the caller runs on one thread; the frame handler is
// called on that thread only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio/io_context.hpp>

#include "hart/Frame.hpp"
#include "hart/LineTiming.hpp"
#include "hart/Link.hpp"
#include "hart/PreSharedKey.hpp"
#include "hart/Result.hpp"

namespace dd::hart {

/// What a device does with a request frame: its reply, or nothing (a frame addressed to
/// another device, or one it cannot answer).
using FrameHandler = std::function<std::optional<Frame>(const Frame& request)>;

struct HartIpServerOptions {
  /// Address to listen on; loopback unless told otherwise.
  std::string address = "127.0.0.1";
  /// Port for both TCP and UDP; 0 picks a free port (the same number for both when it can).
  std::uint16_t port = 5094;
  bool tcp = true;
  bool udp = true;
  /// Sessions open at once, TCP and UDP together. When the table is full, a session
  /// initiate takes the place of a UDP session that never sent more than its initiate (a
  /// forged sender cannot go further), else of the session idle longest if that one has
  /// been idle for `idleBeforeEviction`; else it is refused with "all sessions in use".
  std::size_t maxSessions = 8;
  std::chrono::milliseconds idleBeforeEviction{10000};
  /// Sessions, and TCP connections with or without a session, from one client address.
  /// A session initiate beyond it is refused with "all sessions in use"; a TCP connection
  /// beyond it is closed at once.
  std::size_t maxPerAddress = 4;
  /// TCP connections open at once; one more is closed at once. A connection must start
  /// its session within `minInactivity`.
  std::size_t maxConnections = 64;
  /// The inactivity timers a client may ask for; others are set to the nearest and
  /// answered with "set to nearest possible value". The longest is twice what hosts
  /// commonly ask for (60 s): a host that keeps its session alive is not troubled, and a
  /// peer that went away frees its session within two minutes.
  std::chrono::milliseconds minInactivity{1000};
  std::chrono::milliseconds maxInactivity{120000};
  /// Secure sessions (version 2: the session initiate in the clear, then a TLS 1.2 handshake
  /// with a pre-shared key on the TCP connection, or a DTLS 1.2 handshake between the same
  /// two UDP ports, then every message inside TLS or DTLS), with these keys. A session counts
  /// from its initiate, and its handshake must finish within `minInactivity` of it. Over UDP
  /// the server's first answer to a handshake is a cookie the peer must send back from its
  /// address: a forged sender gets no further, and its session is the first to make room.
  /// Without keys, a version 2 initiate is answered "security not initialized".
  std::vector<PreSharedKey> keys;
  PskEncoding keyEncoding = PskEncoding::kKeyBytes;
  /// With keys: a version 1 message outside TLS gets no answer, as from a device locked to
  /// secure sessions (its client times out).
  bool requireSecure = false;
  /// Direct PDU (secure sessions): the unique address of the device this server is, to
  /// which the commands of a Direct PDU go, each as a request frame to the handler. Without
  /// it a Direct PDU is answered "command not implemented".
  std::function<Address()> deviceAddress;
  /// The audit log (Read Audit Log, secure sessions): a record of each of the last
  /// `auditRecords` sessions, and of each initiate refused or left unanswered.
  std::size_t auditRecords = 64;
  /// The device's configuration change counter, for the audit records ("writes made"
  /// where it changed during a session); without it every record holds 0.
  std::function<std::uint16_t()> configurationChanges;
  /// Optional: sees every message received and sent (inside TLS: the messages, not the
  /// records).
  Tap tap;
};

class HartIpServer {
 public:
  /// Binds and starts accepting. Fails when an address cannot be bound.
  static Result<std::unique_ptr<HartIpServer>> open(asio::io_context& io,
                                                    HartIpServerOptions options,
                                                    FrameHandler handler);
  virtual ~HartIpServer() = default;

  /// The bound ports (0 for a transport not served).
  virtual std::uint16_t tcpPort() const = 0;
  virtual std::uint16_t udpPort() const = 0;
  /// Sessions open now.
  virtual std::size_t sessionCount() const = 0;
  /// Closes every session and stops listening.
  virtual void stop() = 0;
};

struct SerialServerOptions {
  /// Preambles in front of each reply (asked again for each reply).
  std::function<std::size_t()> responsePreambles = [] { return std::size_t{5}; };
  /// Optional: answers as a device on a modem line at that speed, for a port that delivers
  /// at once what it is given (a pseudo-terminal; a real port at 1200 bit/s paces itself).
  /// The request is taken to end its own time on the line after it came in, the reply
  /// starts the turnaround after that, and each of its characters, preambles included,
  /// goes out when it would have arrived over the line (LineTiming.hpp). Without it,
  /// replies go out as fast as the port takes them. A bit rate outside 1 to
  /// kMaxPacedBitRate fails the server's opening.
  std::optional<LinePacing> pacing;
  /// Optional: sees every telegram received and sent (a reply when it is made, before its
  /// first character goes out).
  Tap tap;
};

class SerialServer {
 public:
  /// Opens a pseudo-terminal; path() is the name a host opens as its port.
  static Result<std::unique_ptr<SerialServer>> openPseudoTerminal(asio::io_context& io,
                                                                  SerialServerOptions options,
                                                                  FrameHandler handler);
  /// Serves an existing serial port at 1200 bit/s, 8 data bits, odd parity, 1 stop bit.
  static Result<std::unique_ptr<SerialServer>> openPort(asio::io_context& io,
                                                        const std::string& device,
                                                        SerialServerOptions options,
                                                        FrameHandler handler);
  virtual ~SerialServer() = default;

  virtual const std::string& path() const = 0;
  virtual void stop() = 0;
};

}  // namespace dd::hart
