#pragma once
// A trace of the bytes a link or a server taps, as lines a person reads and
// `ddinspect decode --stdin` reads back: each telegram is its bytes in hex, then a comment
// that says which way it went and where,
//
//   82 91 98 12 D6 87 01 00 C9  # sent to hart-ip tcp 127.0.0.1:5094
//   86 91 98 12 D6 87 01 07 00 00 3B 40 E0 00 00 6A  # received from hart-ip tcp 127.0.0.1:5094
//
// Over HART-IP the telegram is the token-passing body of the message; a message that
// carries none (session initiate, keep-alive, session close, an error) is a comment line of
// its own with the message's bytes. On a serial line the telegram comes with its preambles.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "hart/Link.hpp"

namespace dd::hart {

/// What the tapped bytes are: HART-IP messages, or telegrams of a serial line.
enum class TraceFraming : std::uint8_t { HartIp, Serial };

/// Which side of the line the trace is kept on: a host sends requests "to" a device, a device
/// answers "on" the line it serves.
enum class TraceSide : std::uint8_t { Host, Device };

/// The trace line of one tapped message or telegram, without its line end. `where` names
/// the line ("hart-ip tcp 127.0.0.1:5094", "serial /dev/pts/4").
std::string traceLine(Direction direction, std::span<const std::uint8_t> bytes,
                      TraceFraming framing, TraceSide side, const std::string& where);

/// A tap that hands each trace line to `write` (which adds the line end and writes the line
/// whole: a HART-IP link taps from its keep-alive thread too).
Tap traceTap(TraceFraming framing, TraceSide side, std::string where,
             std::function<void(const std::string&)> write);

}  // namespace dd::hart
