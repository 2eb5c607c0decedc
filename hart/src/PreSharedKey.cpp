// Pre-shared keys: identities, keys in hex, and the key files of clients and servers. No
// message here quotes a file's text: a line that is no slot may hold a key.

#include "hart/PreSharedKey.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <openssl/crypto.h>

namespace dd::hart {
namespace {

// Identities need at least 8 characters and keys 16 to 64 bytes, which is 32 to 128 hex digits.
// Key files may hold at most 1 << 20 bytes, checked against the size that stat reports before any
// reading.
constexpr std::size_t kMinIdentity = 8;
constexpr std::size_t kMinKeyBytes = 16;
constexpr std::size_t kMaxKeyBytes = 64;
constexpr std::size_t kMaxKeyFileSize = 1 << 20;

// Whitespace both for trimming and for splitting a slot line. The carriage return counts, so a
// file with CRLF line ends parses like one with LF ends.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Returns a narrower view of the same characters, so it must not outlive the string it looks into.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character, which callers
// treat as a bad key.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Keeps only the permission bits, with a leading 0: mode 0100644 gives "0644".
std::string octal(unsigned mode) {
  std::ostringstream out;
  out << '0' << std::oct << (mode & 07777);
  return out.str();
}

// The text of a key file that only its owner may read and write.
Result<std::string> readPrivateFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return makeError(Errc::kBadAddress, "key file " + path + " cannot be read: it is missing");
  }
  if (!S_ISREG(info.st_mode)) {
    return makeError(Errc::kBadAddress, "key file " + path + " is no regular file");
  }
  // Any group or other bit rejects the file. For example, 0640 & 077 = 040, which is nonzero, so
  // the file fails, while 0600 passes.
  if ((info.st_mode & 077) != 0) {
    return makeError(Errc::kBadAddress,
                     "key file " + path + " may be read or written by others (mode " +
                         octal(info.st_mode) + "); make it private with chmod 600 " + path);
  }
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (static_cast<std::size_t>(info.st_size) > kMaxKeyFileSize) {
    return makeError(Errc::kBadAddress, "key file " + path + " is too large for a key file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return makeError(Errc::kBadAddress, "key file " + path + " cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

PreSharedKey::PreSharedKey(std::string identity, std::vector<std::uint8_t> key)
    : identity_(std::move(identity)), key_(std::move(key)) {}

// OPENSSL_cleanse zeroes the key bytes in a way the compiler may not drop as a dead store, before
// the vector frees them.
PreSharedKey::~PreSharedKey() {
  if (!key_.empty()) OPENSSL_cleanse(key_.data(), key_.size());
}

// kKeyBytes returns a copy of the raw key. Any other encoding returns lowercase hex followed by a
// zero byte, so a 16-byte key gives 33 bytes.
std::vector<std::uint8_t> PreSharedKey::secret(PskEncoding encoding) const {
  if (encoding == PskEncoding::kKeyBytes) return key_;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::vector<std::uint8_t> text;
  text.reserve(key_.size() * 2 + 1);
  for (const std::uint8_t byte : key_) {
    text.push_back(static_cast<std::uint8_t>(kDigits[byte >> 4]));
    text.push_back(static_cast<std::uint8_t>(kDigits[byte & 0x0F]));
  }
  text.push_back(0);
  return text;
}

// Returns an empty string when the identity is acceptable, else the message; callers test empty().
// Bytes up to 0x20 and 0x7F are rejected, while bytes above 0x7F pass.
std::string identityFault(std::string_view identity) {
  if (identity.size() < kMinIdentity) {
    return "an identity has at least 8 characters, \"" + std::string(identity) + "\" has " +
           std::to_string(identity.size());
  }
  for (const char c : identity) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      return "an identity holds no spaces or control characters";
    }
  }
  return {};
}

Result<std::vector<std::uint8_t>> parseKeyHex(std::string_view text) {
  text = trimmed(text);
  // For example, 32 digits give a 16-byte key, 31 digits fail for being odd, and 130 digits fail
  // for exceeding 128.
  if (text.size() % 2 != 0 || text.size() < kMinKeyBytes * 2 || text.size() > kMaxKeyBytes * 2) {
    return makeError(Errc::kBadAddress,
                     "a key is an even number of hex digits, 32 to 128 (128 to 512 bits); make one "
                     "with openssl rand -hex 16");
  }
  std::vector<std::uint8_t> key;
  key.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigit(text[i]);
    const int low = hexDigit(text[i + 1]);
    if (high < 0 || low < 0) {
      // Zeroes the bytes already decoded before giving up.
      OPENSSL_cleanse(key.data(), key.size());
      return makeError(Errc::kBadAddress, "a key holds hex digits only (0-9, a-f)");
    }
    key.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return key;
}

Result<PreSharedKey> readClientKeyFile(const std::string& path, const std::string& identity) {
  if (auto fault = identityFault(identity); !fault.empty()) {
    return makeError(Errc::kBadAddress, fault);
  }
  auto text = readPrivateFile(path);
  if (!text) return text.error();
  // The key is the first line that is no comment.
  std::string_view rest = *text;
  std::string_view line;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    line = trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.front() != '#') break;
    line = {};
  }
  auto key = parseKeyHex(line);
  // The file's text is wiped whether or not the key parsed.
  OPENSSL_cleanse(text->data(), text->size());
  if (!key) return makeError(Errc::kBadAddress, "key file " + path + ": " + key.error().message);
  return PreSharedKey(identity, std::move(*key));
}

Result<PreSharedKey> readClientKeyVariable(const char* variable, const std::string& identity) {
  if (auto fault = identityFault(identity); !fault.empty()) {
    return makeError(Errc::kBadAddress, fault);
  }
  const char* value = std::getenv(variable);
  // An empty variable counts as unset.
  if (value == nullptr || *value == '\0') {
    return makeError(Errc::kBadAddress, std::string("no key: give key-file=PATH or set ") +
                                            variable + " to the key's hex");
  }
  auto key = parseKeyHex(value);
  if (!key) return makeError(Errc::kBadAddress, std::string(variable) + ": " + key.error().message);
  return PreSharedKey(identity, std::move(*key));
}

// Each line that is neither blank nor a comment holds an identity, whitespace and the key's hex.
// number counts every line, comments included, so messages name the file's own line. The first
// fault ends parsing and discards the slots already read.
Result<std::vector<PreSharedKey>> parseServerKeys(std::string_view text, const std::string& where) {
  std::vector<PreSharedKey> slots;
  std::set<std::string> identities;
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::string at = where + " line " + std::to_string(number) + ": ";
    std::size_t gap = 0;
    while (gap < line.size() && !isSpace(line[gap])) ++gap;
    // A trimmed line without whitespace has no key after its identity.
    if (gap == line.size()) {
      return makeError(Errc::kBadAddress, at + "write an identity, a space and the key's hex");
    }
    const std::string identity(line.substr(0, gap));
    if (auto fault = identityFault(identity); !fault.empty()) {
      return makeError(Errc::kBadAddress, at + fault);
    }
    // The set rejects a second slot with the same identity.
    if (!identities.insert(identity).second) {
      return makeError(Errc::kBadAddress, at + "identity " + identity + " is given twice");
    }
    // The rest still begins with whitespace, which parseKeyHex trims.
    auto key = parseKeyHex(line.substr(gap));
    if (!key) return makeError(Errc::kBadAddress, at + key.error().message);
    slots.emplace_back(identity, std::move(*key));
  }
  // A file of blanks and comments only is an error, not an empty key list.
  if (slots.empty()) {
    return makeError(Errc::kBadAddress,
                     where + " holds no slot: write IDENTITY KEY-HEX, one a line");
  }
  return slots;
}

Result<std::vector<PreSharedKey>> readServerKeyFile(const std::string& path) {
  auto text = readPrivateFile(path);
  if (!text) return text.error();
  auto slots = parseServerKeys(*text, "key file " + path);
  // The text is wiped after parsing, whatever the outcome.
  OPENSSL_cleanse(text->data(), text->size());
  return slots;
}

}  // namespace dd::hart
