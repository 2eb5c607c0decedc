/*
 * The outermost scope takes the thread's next operation number, and closing it returns the number
 * to 0.
 */
#include "frame/CheckedCasts.hpp"

namespace dd::plugin {

OperationScope::OperationScope() noexcept {
  auto& running = checked_casts::running;
  if (running.depth++ == 0) running.number = ++running.last;
}

OperationScope::~OperationScope() {
  auto& running = checked_casts::running;
  if (--running.depth == 0) running.number = 0;
}

}  // namespace dd::plugin
