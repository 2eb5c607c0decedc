#pragma once
// Where a device is, written as one URL a person types:
//
//   hart-ip://HOST[:PORT]        HART-IP over TCP (port 5094 unless given)
//   hart-ip+udp://HOST[:PORT]    HART-IP over UDP
//   serial:PATH                  a HART modem on a serial port, e.g. serial:/dev/ttyUSB0
//
// followed by options as a query, separated by '&':
//   address=N      the polling address the device answers at, 0..63 (default 0)
//   timeout=MS     how long to wait for one reply (default 2000 for HART-IP, 1000 serial)
//   retries=N      how often a request is sent again after a timeout, 0..10 (default 2)
//   master=secondary  send as the secondary master (default primary)
//
//   hart-ip://192.168.1.20          serial:/dev/ttyUSB0?address=3&timeout=1500

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "hart/Link.hpp"
#include "hart/Result.hpp"

namespace dd::device {

struct DeviceUrl {
  enum class Kind { HartIpTcp, HartIpUdp, Serial };
  Kind kind = Kind::HartIpTcp;
  /// HART-IP: the host name or address; serial: the port's path.
  std::string host;
  std::uint16_t port = 5094;
  std::uint8_t pollingAddress = 0;
  hart::LinkOptions link;
  /// The URL as given.
  std::string text;
};

/// Reads a URL; the error names what is wrong and how to write it.
hart::Result<DeviceUrl> parseDeviceUrl(std::string_view text);

/// Opens the link the URL names (`tap`, if any, sees its bytes).
hart::Result<std::unique_ptr<hart::Link>> openLink(const DeviceUrl& url, hart::Tap tap = {});

}  // namespace dd::device
