#pragma once
// How a link waits: it runs its own io_context, which carries nothing but its one operation,
// to a deadline, so that a silent or vanished peer costs a timeout, never a hang.

#include <chrono>

#include <asio/io_context.hpp>

namespace dd::hart::detail {

/// Runs `io` until the one operation in flight completes or `deadline` passes. An operation
/// still pending then is aborted by `cancel` and its handler run, so that nothing of it is
/// left for the next wait (its result may still be a success that raced the deadline).
template <class Cancel>
void runUntil(asio::io_context& io, std::chrono::steady_clock::time_point deadline, Cancel cancel) {
  io.restart();
  io.run_until(deadline);
  if (!io.stopped()) {
    cancel();
    io.restart();
    io.run();
  }
}

}  // namespace dd::hart::detail
