#pragma once
// The character format of a HART modem line, which the client and the server set alike: a
// port left at its driver's defaults reads every byte as garbage.

#include <string>

#include <asio/serial_port.hpp>

#include "hart/Result.hpp"

namespace dd::hart::detail {

/// Sets `port` to 1200 bit/s, 8 data bits, odd parity, 1 stop bit and no flow control. The
/// first setting the port refuses fails it, reported as `who` (such as "serial /dev/ttyS0");
/// the port is left open either way.
Status configureLine(asio::serial_port& port, const std::string& who);

}  // namespace dd::hart::detail
