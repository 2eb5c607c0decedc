#pragma once
// TLS with pre-shared keys over bytes the caller carries: OpenSSL works on memory buffers,
// and the link or server moves what it writes to the socket and what the socket brings to
// it, so that their own deadlines, limits and timers hold for the handshake too.

#include <cstdint>
#include <memory>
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

/// The keys and settings shared by the channels of a client or of a server.
class TlsContext {
 public:
  /// A client's: it offers `key`.
  static Result<std::shared_ptr<const TlsContext>> client(PreSharedKey key, PskEncoding encoding);
  /// A server's: it accepts any of `slots`.
  static Result<std::shared_ptr<const TlsContext>> server(std::vector<PreSharedKey> slots,
                                                          PskEncoding encoding);
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  ssl_ctx_st* native() const { return context_; }
  bool isServer() const { return server_; }
  /// The key for `identity`, or null (a server's slots; a client's one key).
  const PreSharedKey* find(const std::string& identity) const;
  const PreSharedKey& clientKey() const { return keys_.front(); }
  PskEncoding encoding() const { return encoding_; }

 private:
  TlsContext(ssl_ctx_st* context, bool server, std::vector<PreSharedKey> keys,
             PskEncoding encoding);
  ssl_ctx_st* context_;
  bool server_;
  std::vector<PreSharedKey> keys_;
  PskEncoding encoding_;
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
  explicit TlsChannel(std::shared_ptr<const TlsContext> context);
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

  /// Why the last call failed.
  TlsFault fault() const { return fault_; }
  /// The identity a server's peer gave; empty before it did.
  std::string peerIdentity() const;
  /// The cipher suite agreed on.
  std::string cipher() const;

 private:
  Error failure(int result, const std::string& what);

  std::shared_ptr<const TlsContext> context_;
  ssl_st* ssl_;
  bool established_ = false;
  TlsFault fault_ = TlsFault::kNone;
};

}  // namespace dd::hart::detail
