#pragma once
// Pre-shared keys of secure HART-IP sessions (version 2, TLS with PSK cipher suites).
//
// An identity names the client: at least 8 characters, printable, no spaces. A key has 128
// bits or more (at most 512), written as hex. Key files hold secrets: one that others may
// read or write (mode looser than 0600) is refused, and no error message ever carries a key.
//
// A client's key file holds the key's hex on one line:
//
//   # the key of identity pelora-host-01
//   8d3f0c9a41e27b5566aa0e1f9c2d7b30
//
// A server's key file holds slots, one a line: an identity, white space, the key's hex.
// Blank lines and lines that begin with '#' are skipped:
//
//   # identity        key
//   pelora-host-01    8d3f0c9a41e27b5566aa0e1f9c2d7b30
//   maintenance-pc    0f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hart/Result.hpp"

namespace dd::hart {

/// What TLS is given as the shared secret. Servers commonly take the key's bytes; some
/// servers take the key's lowercase hex text followed by a zero byte, and a client that
/// talks to them must do the same.
enum class PskEncoding : std::uint8_t {
  kKeyBytes,  ///< the key's bytes (the common behaviour)
  kHexText,   ///< the key's lowercase hex digits and a zero byte
};

/// An identity and its key. The key is wiped from memory when the object goes.
class PreSharedKey {
 public:
  PreSharedKey(std::string identity, std::vector<std::uint8_t> key);
  PreSharedKey(const PreSharedKey& other) = default;
  PreSharedKey(PreSharedKey&& other) noexcept = default;
  PreSharedKey& operator=(const PreSharedKey& other) = default;
  PreSharedKey& operator=(PreSharedKey&& other) noexcept = default;
  ~PreSharedKey();

  const std::string& identity() const { return identity_; }
  /// The secret TLS is given, as `encoding` says.
  std::vector<std::uint8_t> secret(PskEncoding encoding) const;

 private:
  std::string identity_;
  std::vector<std::uint8_t> key_;
};

/// Why `identity` cannot be one, or empty when it can.
std::string identityFault(std::string_view identity);

/// The key written as hex (white space around it allowed). The error never repeats the text.
Result<std::vector<std::uint8_t>> parseKeyHex(std::string_view text);

/// The key in a client's key file, for `identity`. Refuses a file with a mode looser than
/// 0600, a bad identity, and a file that holds no key.
Result<PreSharedKey> readClientKeyFile(const std::string& path, const std::string& identity);

/// The key in the environment variable `variable`, for `identity`.
Result<PreSharedKey> readClientKeyVariable(const char* variable, const std::string& identity);

/// The slots of a server's key file, in file order. Refuses a file with a mode looser than
/// 0600, a line that is no slot (by its number), an identity given twice, and a file
/// without slots.
Result<std::vector<PreSharedKey>> readServerKeyFile(const std::string& path);

/// Parses a server key file's text; `where` names it in errors.
Result<std::vector<PreSharedKey>> parseServerKeys(std::string_view text, const std::string& where);

}  // namespace dd::hart
