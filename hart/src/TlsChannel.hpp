#pragma once
// TLS (over TCP) and DTLS (over UDP) with pre-shared keys over bytes the caller carries:
// OpenSSL works on memory buffers, and the link or server moves what it writes to the socket
// and what the socket brings to it, so that their own deadlines, limits and timers hold for
// the handshake too.
//
// Over UDP the caller hands each datagram to received() on its own and sends what
// takeOutgoing() gives as one datagram (DTLS lets several records share one). A DTLS server
// proves that a client receives at its address before it spends anything on the handshake:
// its first answer is a cookie, made from the peer's address with a secret of the server's,
// that the client must send back.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hart/PreSharedKey.hpp"
#include "hart/Result.hpp"

struct ssl_ctx_st;
struct ssl_st;

namespace dd::hart::detail {

using Bytes = std::vector<std::uint8_t>;

/// The cipher suites offered and accepted, in order of preference.
inline constexpr const char* kPskCipherSuites =
    "PSK-AES128-GCM-SHA256:PSK-AES128-CBC-SHA256:PSK-AES128-CCM";

/// What carries the records: a byte stream (TLS 1.2) or datagrams (DTLS 1.2).
enum class TlsTransport : std::uint8_t { kStream, kDatagram };

/// The largest datagram DTLS makes: well inside an Ethernet frame, so that no record of a
/// handshake is cut by the network.
inline constexpr std::size_t kDatagramMtu = 1200;

/// The keys and settings shared by the channels of a client or of a server.
class TlsContext {
 public:
  /// A client's: it offers `key`.
  static Result<std::shared_ptr<const TlsContext>> client(
      PreSharedKey key, PskEncoding encoding, TlsTransport transport = TlsTransport::kStream);
  /// A server's: it accepts any of `slots`.
  static Result<std::shared_ptr<const TlsContext>> server(
      std::vector<PreSharedKey> slots, PskEncoding encoding,
      TlsTransport transport = TlsTransport::kStream);
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  ssl_ctx_st* native() const { return context_; }
  bool isServer() const { return server_; }
  /// The key for `identity`, or null (a server's slots; a client's one key).
  const PreSharedKey* find(const std::string& identity) const;
  const PreSharedKey& clientKey() const { return keys_.front(); }
  PskEncoding encoding() const { return encoding_; }
  TlsTransport transport() const { return transport_; }
  /// A DTLS server's cookie for a peer named `peer` (its address and port).
  std::vector<std::uint8_t> cookie(const std::string& peer) const;

 private:
  TlsContext(ssl_ctx_st* context, bool server, std::vector<PreSharedKey> keys,
             PskEncoding encoding, TlsTransport transport);
  ssl_ctx_st* context_;
  bool server_;
  std::vector<PreSharedKey> keys_;
  PskEncoding encoding_;
  TlsTransport transport_;
  // The secret of a DTLS server's cookies, new for each server.
  std::vector<std::uint8_t> cookieSecret_;
};

/// Why a handshake or a record failed, as far as TLS tells.
enum class TlsFault : std::uint8_t {
  kNone,
  kUnknownIdentity,  ///< the server has no key for the identity
  kWrongKey,         ///< the two sides' keys differ
  kClosed,           ///< the peer ended the session (close_notify)
  kOther,            ///< anything else; the message says what
};

/// One TLS session over a connection.
class TlsChannel {
 public:
  /// `peer` names the other side for a DTLS server's cookie (its address and port).
  explicit TlsChannel(std::shared_ptr<const TlsContext> context, std::string peer = {});
  ~TlsChannel();
  TlsChannel(const TlsChannel&) = delete;
  TlsChannel& operator=(const TlsChannel&) = delete;

  enum class Progress : std::uint8_t { kDone, kWantsMore, kFailed };

  /// Takes the handshake as far as the bytes received allow. What to send is then in
  /// takeOutgoing() (also after a failure: the alert that tells the peer why).
  Progress handshake();
  bool established() const { return established_; }

  /// Bytes that came from the peer.
  void received(std::span<const std::uint8_t> bytes);
  /// Bytes to send to the peer, taken out.
  Bytes takeOutgoing();
  /// Encrypts `plain` into the outgoing bytes.
  Status write(std::span<const std::uint8_t> plain);
  /// Decrypts what the received bytes hold, appending to `plain`; fails on a broken
  /// record, an alert or the peer's close.
  Status read(Bytes& plain);
  /// Sends close_notify (in the outgoing bytes).
  void shutdown();
  /// DTLS: when the handshake's last flight is to be sent again if nothing came back, or
  /// nullopt when nothing waits for an answer.
  std::optional<std::chrono::milliseconds> retransmitIn() const;
  /// DTLS: sends the last flight again when its time came (in the outgoing bytes).
  void retransmitIfDue();
  /// The peer's name given at construction.
  const std::string& peer() const { return peer_; }

  /// Why the last call failed.
  TlsFault fault() const { return fault_; }
  /// The identity a server's peer gave; empty before it did.
  std::string peerIdentity() const;
  /// The cipher suite agreed on.
  std::string cipher() const;

 private:
  Error failure(int result, const std::string& what);

  std::shared_ptr<const TlsContext> context_;
  std::string peer_;
  ssl_st* ssl_;
  bool established_ = false;
  TlsFault fault_ = TlsFault::kNone;
};

}  // namespace dd::hart::detail
