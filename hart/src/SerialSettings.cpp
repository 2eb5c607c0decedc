/*
 * Sets an open asio serial port to the framing of a HART modem line: 1200 bit/s, 8 data bits, odd
 * parity, one stop bit and no flow control.
 */
#include "SerialSettings.hpp"

#include <system_error>

namespace dd::hart::detail {

Status configureLine(asio::serial_port& port, const std::string& who) {
  using asio::serial_port_base;
  std::error_code ec;
  // Each option is set only while the previous ones succeeded. The first failure stops the rest,
  // and the options set before it stay applied.
  port.set_option(serial_port_base::baud_rate(1200), ec);
  if (!ec) port.set_option(serial_port_base::character_size(8), ec);
  if (!ec) port.set_option(serial_port_base::parity(serial_port_base::parity::odd), ec);
  if (!ec) port.set_option(serial_port_base::stop_bits(serial_port_base::stop_bits::one), ec);
  if (!ec) {
    port.set_option(serial_port_base::flow_control(serial_port_base::flow_control::none), ec);
  }
  if (ec) {
    return makeError(Errc::kIo, who + ": cannot set 1200 bit/s, 8 data bits, odd parity, " +
                                    "1 stop bit: " + ec.message());
  }
  return Done{};
}

}  // namespace dd::hart::detail
