/*
 * Turns a device address text into a DeviceUrl and opens a link from it. The prefix picks serial,
 * HART-IP over TCP or UDP, and whether the session is secure. The part before '?' names the serial
 * port or the host and port, and the query sets the polling address, link options and secure
 * options. openLink takes the parsed result, reads the client key for secure kinds, and opens the
 * matching link.
 */
#include "device/DeviceUrl.hpp"

#include <charconv>

#include "hart/Endpoint.hpp"

namespace dd::device {
namespace {

constexpr std::string_view kHartIp = "hart-ip://";
constexpr std::string_view kHartIps = "hart-ips://";
constexpr std::string_view kHartIpUdp = "hart-ip+udp://";
constexpr std::string_view kHartIpsUdp = "hart-ips+udp://";
constexpr std::string_view kSerial = "serial:";
constexpr std::string_view kOptions = ", with options ?address=N&timeout=MS&retries=N&master=secondary";

// The message quotes the input, gives the reason, and then lists the accepted forms and options.
hart::Error badUrl(std::string_view text, const std::string& why) {
  return hart::makeError(hart::Errc::kBadAddress,
                         "\"" + std::string(text) + "\": " + why + "; write " + std::string(kDeviceUrlForms) + std::string(kOptions));
}

// The whole text must be a decimal number within [low, high]. "12x", an empty text, and "64"
// against a high of 63 all fail.
bool readNumber(std::string_view text, long low, long high, long& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

}  // namespace

hart::Result<DeviceUrl> parseDeviceUrl(std::string_view text) {
  DeviceUrl url;
  url.text = std::string(text);
  std::string_view rest;
  if (text.starts_with(kHartIpsUdp)) {
    url.kind = DeviceUrl::Kind::HartIpUdp;
    // An emplaced secure part marks the kind as secure; it lets the secure options through and
    // later demands identity.
    url.secure.emplace();
    rest = text.substr(kHartIpsUdp.size());
  } else if (text.starts_with(kHartIpUdp)) {
    url.kind = DeviceUrl::Kind::HartIpUdp;
    rest = text.substr(kHartIpUdp.size());
  } else if (text.starts_with(kHartIps)) {
    url.kind = DeviceUrl::Kind::HartIpTcp;
    url.secure.emplace();
    rest = text.substr(kHartIps.size());
  } else if (text.starts_with(kHartIp)) {
    url.kind = DeviceUrl::Kind::HartIpTcp;
    rest = text.substr(kHartIp.size());
  } else if (text.starts_with(kSerial)) {
    url.kind = DeviceUrl::Kind::Serial;
    rest = text.substr(kSerial.size());
    // A serial link defaults to 1000 ms; a timeout option later in the query overrides it.
    url.link.replyTimeout = std::chrono::milliseconds(1000);
  } else {
    return badUrl(text, "unknown kind of device address");
  }

  std::string_view query;
  // Splits at the first '?'.
  if (const auto mark = rest.find('?'); mark != std::string_view::npos) {
    query = rest.substr(mark + 1);
    rest = rest.substr(0, mark);
  }
  if (url.kind == DeviceUrl::Kind::Serial) {
    // Everything before '?' is taken as the port name; it only has to be non-empty.
    if (rest.empty()) return badUrl(text, "no serial port");
    url.host = std::string(rest);
  } else {
    if (rest.ends_with('/')) rest.remove_suffix(1);
    hart::EndpointFault fault{};
    const auto endpoint = hart::parseEndpoint(rest, &fault);
    if (!endpoint) {
      switch (fault) {
        case hart::EndpointFault::kNoHost:
          return badUrl(text, "no host");
        case hart::EndpointFault::kUnclosedBracket:
          return badUrl(text, "an IPv6 address lacks its ']'");
        case hart::EndpointFault::kTextAfterHost:
          return badUrl(text, "text after the address");
        // A bad port, and any fault not listed here, falls through to the port message.
        case hart::EndpointFault::kBadPort:
          break;
      }
      return badUrl(text, "the port must be a number from 1 to 65535");
    }
    // Port 0 is refused. An absent port leaves url.port at its default.
    if (endpoint->port == 0) return badUrl(text, "the port must be a number from 1 to 65535");
    url.host = endpoint->host;
    if (endpoint->port) url.port = *endpoint->port;
  }

  // Options are split at '&', and each value is whatever follows its first '='. An option with no
  // '=' has an empty value, which fails every check, and "&&" gives an empty key that is refused
  // as unknown. A repeated option overwrites the earlier one.
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view option = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto equals = option.find('=');
    const std::string_view key = option.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : option.substr(equals + 1);
    long number = 0;
    if (key == "address") {
      if (!readNumber(value, 0, 63, number)) return badUrl(text, "address must be 0 to 63");
      url.pollingAddress = static_cast<std::uint8_t>(number);
    } else if (key == "timeout") {
      if (!readNumber(value, 10, 60000, number)) {
        return badUrl(text, "timeout must be 10 to 60000 milliseconds");
      }
      url.link.replyTimeout = std::chrono::milliseconds(number);
    } else if (key == "retries") {
      if (!readNumber(value, 0, 10, number)) return badUrl(text, "retries must be 0 to 10");
      url.link.retries = static_cast<int>(number);
    } else if (key == "master") {
      if (value != "primary" && value != "secondary") {
        return badUrl(text, "master must be primary or secondary");
      }
      // master=secondary clears primaryMaster.
      url.link.primaryMaster = value == "primary";
    } else if (key == "identity" || key == "key-file" || key == "fallback" ||
               key == "key-encoding") {
      // These four options are refused on the non-secure kinds.
      if (!url.secure) {
        return badUrl(text, std::string(key) + " belongs to secure sessions: write hart-ips:// or hart-ips+udp://");
      }
      if (key == "identity") {
        if (auto fault = hart::identityFault(value); !fault.empty()) return badUrl(text, fault);
        url.secure->identity = std::string(value);
      } else if (key == "key-file") {
        if (value.empty()) return badUrl(text, "key-file needs a path");
        url.secure->keyFile = std::string(value);
      } else if (key == "fallback") {
        if (value != "v1" && value != "none") return badUrl(text, "fallback must be v1 or none");
        url.secure->fallbackToVersion1 = value == "v1";
      } else {
        if (value != "bytes" && value != "hex-text") {
          return badUrl(text, "key-encoding must be bytes or hex-text");
        }
        url.secure->encoding =
            value == "bytes" ? hart::PskEncoding::kKeyBytes : hart::PskEncoding::kHexText;
      }
    } else if (key == "key") {
      // A key on the command line shows in ps and in the shell's history.
      return hart::makeError(hart::Errc::kBadAddress,
                             "a key is never written in the URL (it would show in ps and in "
                             "logs): put its hex in a file of mode 0600 and give key-file=PATH, "
                             "or set " +
                                 std::string(kKeyVariable));
    } else {
      return badUrl(text, "unknown option \"" + std::string(key) + "\"");
    }
  }
  // Checked after every option is read, so identity may come anywhere in the query.
  if (url.secure && url.secure->identity.empty()) {
    return badUrl(text, "a secure session needs identity=ID");
  }
  return url;
}

// The key is read from key-file when one is given, otherwise from the variable named by
// kKeyVariable. A key error is returned before any link is opened.
hart::Result<std::unique_ptr<hart::Link>> openLink(const DeviceUrl& url, hart::Tap tap) {
  auto options = url.link;
  options.tap = std::move(tap);
  if (url.secure) {
    auto key = url.secure->keyFile.empty()
                   ? hart::readClientKeyVariable(kKeyVariable, url.secure->identity)
                   : hart::readClientKeyFile(url.secure->keyFile, url.secure->identity);
    if (!key) return key.error();
    options.secure =
        hart::SecureSessionOptions{.key = std::move(*key),
                                   .encoding = url.secure->encoding,
                                   .fallbackToVersion1 = url.secure->fallbackToVersion1};
  }
  switch (url.kind) {
    case DeviceUrl::Kind::Serial:
      return hart::openSerialLink(url.host, options);
    case DeviceUrl::Kind::HartIpUdp:
      return hart::openHartIpLink(url.host, url.port, hart::IpTransport::Udp, options);
    case DeviceUrl::Kind::HartIpTcp:
      return hart::openHartIpLink(url.host, url.port, hart::IpTransport::Tcp, options);
  }
  // Reached only for a kind value outside the three handled above.
  return hart::makeError(hart::Errc::kBadAddress, "unknown kind of device address");
}

}  // namespace dd::device
