// TLS and DTLS with pre-shared keys on OpenSSL memory BIOs.

#include "TlsChannel.hpp"

#include <cstring>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <sys/time.h>

namespace dd::hart::detail {
namespace {

// Copies the secret for `key` into OpenSSL's buffer; 0 (no key) when it does not fit.
unsigned int copySecret(const PreSharedKey& key, PskEncoding encoding, unsigned char* out,
                        unsigned int room) {
  // Both paths wipe the local copy of the secret, so after the call the key bytes live only in
  // OpenSSL's buffer.
  auto secret = key.secret(encoding);
  if (secret.size() > room) {
    OPENSSL_cleanse(secret.data(), secret.size());
    return 0;
  }
  std::memcpy(out, secret.data(), secret.size());
  const auto size = static_cast<unsigned int>(secret.size());
  OPENSSL_cleanse(secret.data(), secret.size());
  return size;
}

// The TlsContext constructor stores itself as its SSL_CTX's app data, so any session made from
// that context finds its owner here.
const TlsContext* owner(SSL* ssl) {
  return static_cast<const TlsContext*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
}

// Called by OpenSSL during a client handshake; the server's hint is ignored because a client
// context holds one key, and any 0 returned aborts the handshake.
unsigned int clientCallback(SSL* ssl, const char* /*hint*/, char* identity,
                            unsigned int identityRoom, unsigned char* psk, unsigned int pskRoom) {
  const TlsContext* context = owner(ssl);
  if (context == nullptr) return 0;
  const PreSharedKey& key = context->clientKey();
  // The identity goes with its terminating zero.
  if (key.identity().size() + 1 > identityRoom) return 0;
  // An identity "dev1" copies 5 bytes, so it needs identityRoom of at least 5.
  std::memcpy(identity, key.identity().c_str(), key.identity().size() + 1);
  return copySecret(key, context->encoding(), psk, pskRoom);
}

unsigned int serverCallback(SSL* ssl, const char* identity, unsigned char* psk,
                            unsigned int pskRoom) {
  const TlsContext* context = owner(ssl);
  if (context == nullptr || identity == nullptr) return 0;
  // The identity the client sent is matched exactly against the server's slots; with duplicate
  // identities the first slot wins.
  const PreSharedKey* key = context->find(identity);
  // No key: OpenSSL answers "unknown PSK identity".
  if (key == nullptr) return 0;
  return copySecret(*key, context->encoding(), psk, pskRoom);
}

// A DTLS server's cookie: the peer's name under the server's secret.
int makeCookie(SSL* ssl, unsigned char* cookie, unsigned int* size) {
  // The channel sets itself as its session's app data in its constructor, and its peer string is
  // what the cookie is bound to.
  const auto* channel = static_cast<const TlsChannel*>(SSL_get_app_data(ssl));
  const TlsContext* context = owner(ssl);
  if (channel == nullptr || context == nullptr) return 0;
  const auto made = context->cookie(channel->peer());
  // An empty cookie means the server has no secret; returning 0 stops the handshake there.
  if (made.empty() || made.size() > DTLS1_COOKIE_LENGTH) return 0;
  std::memcpy(cookie, made.data(), made.size());
  *size = static_cast<unsigned int>(made.size());
  return 1;
}

int checkCookie(SSL* ssl, const unsigned char* cookie, unsigned int size) {
  const auto* channel = static_cast<const TlsChannel*>(SSL_get_app_data(ssl));
  const TlsContext* context = owner(ssl);
  if (channel == nullptr || context == nullptr) return 0;
  // The cookie is made again rather than stored: same secret and same peer string give the same
  // MAC, so a cookie echoed from another address fails; the size check comes first so the
  // constant-time compare never reads past the client's bytes.
  const auto expected = context->cookie(channel->peer());
  return !expected.empty() && expected.size() == size &&
                 CRYPTO_memcmp(expected.data(), cookie, size) == 0
             ? 1
             : 0;
}

// Only the reason part of the error code matters; key mismatches show up as MAC or decryption
// failures, so those map to kWrongKey.
TlsFault faultOf(unsigned long code) {
  switch (ERR_GET_REASON(code)) {
    case SSL_R_TLSV1_ALERT_UNKNOWN_PSK_IDENTITY:
    case SSL_R_PSK_IDENTITY_NOT_FOUND:
      return TlsFault::kUnknownIdentity;
    case SSL_R_SSLV3_ALERT_BAD_RECORD_MAC:
    case SSL_R_TLSV1_ALERT_DECRYPT_ERROR:
    case SSL_R_TLSV1_ALERT_DECRYPTION_FAILED:
    case SSL_R_DECRYPTION_FAILED_OR_BAD_RECORD_MAC:
    case SSL_R_DECRYPTION_FAILED:
    case SSL_R_DIGEST_CHECK_FAILED:
      return TlsFault::kWrongKey;
    default:
      return TlsFault::kOther;
  }
}

}  // namespace

TlsContext::TlsContext(SSL_CTX* context, bool server, std::vector<PreSharedKey> keys,
                       PskEncoding encoding, TlsTransport transport)
    : context_(context),
      server_(server),
      keys_(std::move(keys)),
      encoding_(encoding),
      transport_(transport) {
  // The context must outlive every session's callbacks; channels keep it alive by holding it in a
  // shared_ptr.
  SSL_CTX_set_app_data(context_, this);
  if (server_ && transport_ == TlsTransport::kDatagram) {
    // Only a datagram server needs a cookie secret: 32 random bytes per context; if the random
    // source fails the secret is left empty rather than predictable.
    cookieSecret_.resize(32);
    if (RAND_bytes(cookieSecret_.data(), static_cast<int>(cookieSecret_.size())) != 1)
      cookieSecret_.clear();
  }
}

TlsContext::~TlsContext() {
  // The context owns its SSL_CTX; the cookie secret is zeroed before the vector releases it.
  SSL_CTX_free(context_);
  OPENSSL_cleanse(cookieSecret_.data(), cookieSecret_.size());
}

std::vector<std::uint8_t> TlsContext::cookie(const std::string& peer) const {
  // Without a secret no cookie is made, and so no DTLS handshake gets past its first step.
  if (cookieSecret_.empty()) return {};
  // The buffer has room for the largest digest and is then trimmed to the length HMAC reports, 32
  // bytes for SHA-256.
  std::vector<std::uint8_t> mac(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  if (HMAC(EVP_sha256(), cookieSecret_.data(), static_cast<int>(cookieSecret_.size()),
           reinterpret_cast<const unsigned char*>(peer.data()), peer.size(), mac.data(),
           &size) == nullptr) {
    return {};
  }
  mac.resize(size);
  return mac;
}

// A linear scan with exact string equality; on a client it sees the one key.
const PreSharedKey* TlsContext::find(const std::string& identity) const {
  for (const auto& key : keys_) {
    if (key.identity() == identity) return &key;
  }
  return nullptr;
}

namespace {

// A context of `method` that speaks TLS 1.2 (DTLS 1.2) with the PSK suites alone: they are
// TLS 1.2 suites, and a later version would not offer them.
Result<SSL_CTX*> pskContext(const SSL_METHOD* method, TlsTransport transport) {
  SSL_CTX* context = SSL_CTX_new(method);
  if (context == nullptr) return makeError(Errc::kIo, "TLS cannot be set up");
  // Minimum and maximum are pinned to the same version, so a peer offering only another version
  // fails the handshake.
  const int version = transport == TlsTransport::kStream ? TLS1_2_VERSION : DTLS1_2_VERSION;
  SSL_CTX_set_min_proto_version(context, version);
  SSL_CTX_set_max_proto_version(context, version);
  if (SSL_CTX_set_cipher_list(context, kPskCipherSuites) != 1) {
    // The context is freed here because no TlsContext owns it yet.
    SSL_CTX_free(context);
    return makeError(Errc::kIo, "TLS offers none of the PSK cipher suites");
  }
  return context;
}

}  // namespace

Result<std::shared_ptr<const TlsContext>> TlsContext::client(PreSharedKey key,
                                                             PskEncoding encoding,
                                                             TlsTransport transport) {
  auto made = pskContext(
      transport == TlsTransport::kStream ? TLS_client_method() : DTLS_client_method(), transport);
  if (!made) return made.error();
  SSL_CTX* context = *made;
  SSL_CTX_set_psk_client_callback(context, clientCallback);
  std::vector<PreSharedKey> keys;
  // The client context holds exactly one key, at keys_.front(), which clientKey() relies on.
  keys.push_back(std::move(key));
  return std::shared_ptr<const TlsContext>(
      new TlsContext(context, false, std::move(keys), encoding, transport));
}

Result<std::shared_ptr<const TlsContext>> TlsContext::server(std::vector<PreSharedKey> slots,
                                                             PskEncoding encoding,
                                                             TlsTransport transport) {
  auto made = pskContext(
      transport == TlsTransport::kStream ? TLS_server_method() : DTLS_server_method(), transport);
  if (!made) return made.error();
  SSL_CTX* context = *made;
  // The server's preference decides among the suites both offer.
  SSL_CTX_set_options(context, SSL_OP_CIPHER_SERVER_PREFERENCE);
  SSL_CTX_set_psk_server_callback(context, serverCallback);
  if (transport == TlsTransport::kDatagram) {
    // Cookie exchange is turned on only for datagrams, where a spoofed source address is possible.
    SSL_CTX_set_options(context, SSL_OP_COOKIE_EXCHANGE);
    SSL_CTX_set_cookie_generate_cb(context, makeCookie);
    SSL_CTX_set_cookie_verify_cb(context, checkCookie);
  }
  return std::shared_ptr<const TlsContext>(
      new TlsContext(context, true, std::move(slots), encoding, transport));
}

TlsChannel::TlsChannel(std::shared_ptr<const TlsContext> context, std::string peer)
    : context_(std::move(context)), peer_(std::move(peer)), ssl_(SSL_new(context_->native())) {
  if (ssl_ == nullptr) return;
  // SSL_free frees the two BIOs with the session.
  SSL_set_bio(ssl_, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
  SSL_set_app_data(ssl_, this);
  if (context_->transport() == TlsTransport::kDatagram) {
    // A memory buffer has no link to ask for its MTU.
    SSL_set_options(ssl_, SSL_OP_NO_QUERY_MTU);
    SSL_set_mtu(ssl_, static_cast<long>(kDatagramMtu));
  }
  // The role is fixed here so the first SSL_do_handshake knows whether to wait for a hello or send
  // one.
  if (context_->isServer()) {
    SSL_set_accept_state(ssl_);
  } else {
    SSL_set_connect_state(ssl_);
  }
}

TlsChannel::~TlsChannel() {
  SSL_free(ssl_);
}

Error TlsChannel::failure(int result, const std::string& what) {
  // A clean close_notify is reported as kClosed without looking at the error queue.
  const int kind = SSL_get_error(ssl_, result);
  if (kind == SSL_ERROR_ZERO_RETURN) {
    fault_ = TlsFault::kClosed;
    return makeError(Errc::kClosed, "the peer ended the TLS session");
  }
  // The newest queued error decides the fault; identity and key faults become kRefused, the rest
  // kBadMessage, and the queue is emptied so later calls see no stale entries.
  const unsigned long code = ERR_peek_last_error();
  fault_ = code != 0 ? faultOf(code) : TlsFault::kOther;
  std::string reason = code != 0 ? ERR_reason_error_string(code) : "";
  if (reason.empty()) reason = kind == SSL_ERROR_SYSCALL ? "the connection broke" : "error";
  ERR_clear_error();
  return makeError(fault_ == TlsFault::kOther ? Errc::kBadMessage : Errc::kRefused,
                   what + ": " + reason);
}

TlsChannel::Progress TlsChannel::handshake() {
  if (ssl_ == nullptr) {
    fault_ = TlsFault::kOther;
    return Progress::kFailed;
  }
  // Once established, further calls return kDone without touching OpenSSL.
  if (established_) return Progress::kDone;
  // The queue is cleared first so failure() only sees errors from this step.
  ERR_clear_error();
  const int result = SSL_do_handshake(ssl_);
  if (result == 1) {
    established_ = true;
    return Progress::kDone;
  }
  const int kind = SSL_get_error(ssl_, result);
  // WANT_READ or WANT_WRITE means the memory BIO ran dry: the caller sends takeOutgoing(), feeds
  // what arrives to received(), and calls again.
  if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) return Progress::kWantsMore;
  (void)failure(result, "TLS handshake");
  return Progress::kFailed;
}

void TlsChannel::received(std::span<const std::uint8_t> bytes) {
  if (ssl_ == nullptr || bytes.empty()) return;
  BIO_write(SSL_get_rbio(ssl_), bytes.data(), static_cast<int>(bytes.size()));
}

Bytes TlsChannel::takeOutgoing() {
  Bytes out;
  if (ssl_ == nullptr) return out;
  BIO* bio = SSL_get_wbio(ssl_);
  // Everything pending in the write BIO is taken at once; with nothing pending the result is
  // empty.
  const auto pending = BIO_ctrl_pending(bio);
  out.resize(pending);
  if (pending > 0) {
    const int read = BIO_read(bio, out.data(), static_cast<int>(pending));
    // A short or failed read trims the buffer to what was actually read.
    out.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  }
  return out;
}

Status TlsChannel::write(std::span<const std::uint8_t> plain) {
  if (!established_) return makeError(Errc::kIo, "no TLS session to write in");
  ERR_clear_error();
  std::size_t written = 0;
  // A partial write counts as failure; SSL_write_ex returns 0 when it fails, which is why 0 is
  // passed to failure().
  if (SSL_write_ex(ssl_, plain.data(), plain.size(), &written) != 1 || written != plain.size()) {
    return failure(0, "TLS");
  }
  return Done{};
}

Status TlsChannel::read(Bytes& plain) {
  if (!established_) return makeError(Errc::kIo, "no TLS session to read from");
  std::uint8_t chunk[4096];
  // Reads 4096 bytes at a time until OpenSSL wants more input, so every complete record already
  // received is decrypted in one call; WANT_READ here is success, and bytes appended before an
  // error stay in `plain`.
  for (;;) {
    ERR_clear_error();
    std::size_t size = 0;
    const int result = SSL_read_ex(ssl_, chunk, sizeof chunk, &size);
    if (result == 1) {
      plain.insert(plain.end(), chunk, chunk + size);
      continue;
    }
    const int kind = SSL_get_error(ssl_, result);
    if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) return Done{};
    return failure(result, "TLS");
  }
}

void TlsChannel::shutdown() {
  if (ssl_ != nullptr && established_) {
    ERR_clear_error();
    // close_notify only goes into the write BIO; the caller still has to send takeOutgoing().
    // Results and queued errors are discarded.
    SSL_shutdown(ssl_);
    ERR_clear_error();
  }
}

std::optional<std::chrono::milliseconds> TlsChannel::retransmitIn() const {
  if (ssl_ == nullptr || context_->transport() != TlsTransport::kDatagram) return std::nullopt;
  timeval left{};
  // A return other than 1 means no DTLS timer is running; 1 s and 500000 µs left gives 1500 ms.
  if (DTLSv1_get_timeout(ssl_, &left) != 1) return std::nullopt;
  return std::chrono::milliseconds(static_cast<long long>(left.tv_sec) * 1000 +
                                   left.tv_usec / 1000);
}

void TlsChannel::retransmitIfDue() {
  if (ssl_ == nullptr || context_->transport() != TlsTransport::kDatagram) return;
  ERR_clear_error();
  // OpenSSL queues the last flight again only if its timer has expired; otherwise nothing changes.
  DTLSv1_handle_timeout(ssl_);
  ERR_clear_error();
}

std::string TlsChannel::peerIdentity() const {
  // OpenSSL gives null until the peer has sent an identity, which becomes the empty string here.
  const char* identity = ssl_ != nullptr ? SSL_get_psk_identity(ssl_) : nullptr;
  return identity != nullptr ? identity : "";
}

std::string TlsChannel::cipher() const {
  const char* name = ssl_ != nullptr ? SSL_get_cipher_name(ssl_) : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace dd::hart::detail
