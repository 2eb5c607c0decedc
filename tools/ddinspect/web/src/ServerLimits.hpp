#pragma once
// How much of the browser view's HTTP server one client may hold, so that no client can
// starve the others: every limit the server keeps, with the value it keeps by default.
//
// A connection beyond the connections an address may hold, or beyond those the server holds
// in all, is answered 503 with {"refused": true, "error": ...} and closed. A request that has
// not arrived whole by its deadline, a kept connection idle past its limit, and a client that
// does not take its answer in time are closed without an answer.

#include <chrono>
#include <cstddef>

namespace ddinspect::web {

struct ServerLimits {
  /// A request must arrive whole, headers and body, within this time: from the accept on a
  /// new connection, from its first byte on a kept one.
  std::chrono::milliseconds requestDeadline = std::chrono::seconds(10);
  /// A kept connection may wait this long after an answer for the next request to start.
  std::chrono::milliseconds idleLimit = std::chrono::seconds(15);
  /// The client must take an answer within this time.
  std::chrono::milliseconds writeDeadline = std::chrono::seconds(10);
  /// The connections one client address may hold at a time.
  std::size_t connectionsPerAddress = 16;
  /// The connections the server holds at a time, from all addresses.
  std::size_t connections = 256;
  /// A request line and header fields longer than this are answered 400, a target longer
  /// than `longestTarget` 414, and a body longer than `largestBody` 413.
  std::size_t largestHeader = 16 * 1024;
  std::size_t longestTarget = 8 * 1024;
  std::size_t largestBody = 16 * 1024;
  /// The body of a request that carries a saved configuration (about 10 KiB, more with long
  /// texts) may be this long instead; longer is answered 413.
  std::size_t largestDocument = 64 * 1024;
};

}  // namespace ddinspect::web
