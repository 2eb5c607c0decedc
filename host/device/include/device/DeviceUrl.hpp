#pragma once
// Where a device is, written as one URL a person types:
//
//   hart-ip://HOST[:PORT]        HART-IP over TCP (port 5094 unless given)
//   hart-ip+udp://HOST[:PORT]    HART-IP over UDP
//   hart-ips://HOST[:PORT]       a secure HART-IP session over TCP: version 2, TLS with a
//                                pre-shared key (identity=ID is needed, and key-file=PATH or
//                                the key's hex in DD_HART_IP_KEY)
//   hart-ips+udp://HOST[:PORT]   the same over UDP, with DTLS
//   serial:PATH                  a HART modem on a serial port, e.g. serial:/dev/ttyUSB0
//
// followed by options as a query, separated by '&':
//   address=N      the polling address the device answers at, 0..63 (default 0)
//   timeout=MS     how long to wait for one reply (default 2000 for HART-IP, 1000 serial)
//   retries=N      how often a request is sent again after a timeout, 0..10 (default 2)
//   master=secondary  send as the secondary master (default primary)
// and for hart-ips and hart-ips+udp:
//   identity=ID    the client's identity, at least 8 characters without spaces
//   key-file=PATH  the file with the key's hex (mode 0600 or stricter); without it the key
//                  is read from the environment variable DD_HART_IP_KEY
//   fallback=v1    a server that serves version 1 only is talked to in the clear, with a
//                  notice on standard error (default: such a server is an error)
//   key-encoding=hex-text  TLS is given the key's hex text and a zero byte, as some servers
//                  expect (default key-encoding=bytes, the key's bytes)
//
//   hart-ip://192.168.1.20          serial:/dev/ttyUSB0?address=3&timeout=1500
//   hart-ips://192.168.1.20?identity=pelora-host-01&key-file=/home/op/.config/pelora.key

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hart/Link.hpp"
#include "hart/Result.hpp"

namespace dd::device {

/// The forms of a device URL, for messages that ask for one.
inline constexpr std::string_view kDeviceUrlForms =
    "hart-ip://HOST[:PORT], hart-ip+udp://HOST[:PORT], "
    "hart-ips[+udp]://HOST[:PORT]?identity=ID&key-file=PATH or serial:PATH";

/// The environment variable that holds the key's hex when the URL names no key file.
inline constexpr const char* kKeyVariable = "DD_HART_IP_KEY";

/// Where the key of a secure session comes from; the key itself is read when the link opens.
struct SecureUrl {
  std::string identity;
  /// Empty: the key is in kKeyVariable.
  std::string keyFile;
  hart::PskEncoding encoding = hart::PskEncoding::kKeyBytes;
  bool fallbackToVersion1 = false;
};

struct DeviceUrl {
  enum class Kind { HartIpTcp, HartIpUdp, Serial };
  Kind kind = Kind::HartIpTcp;
  /// HART-IP: the host name or address; serial: the port's path.
  std::string host;
  std::uint16_t port = 5094;
  std::uint8_t pollingAddress = 0;
  hart::LinkOptions link;
  /// hart-ips: the key and its settings.
  std::optional<SecureUrl> secure;
  /// The URL as given.
  std::string text;
};

/// Reads a URL; the error names what is wrong and how to write it.
hart::Result<DeviceUrl> parseDeviceUrl(std::string_view text);

/// Opens the link the URL names (`tap`, if any, sees its bytes). A secure session's key is
/// read here; a key file that others may read is refused.
hart::Result<std::unique_ptr<hart::Link>> openLink(const DeviceUrl& url, hart::Tap tap = {});

}  // namespace dd::device
