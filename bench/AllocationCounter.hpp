#pragma once
// Counts heap allocations: the benchmark binary replaces the global allocation functions,
// so every operator new of the program and of the components it loads is counted, per
// thread.

#include <cstdint>

namespace dd::bench {

/// Allocations made on the calling thread since it started.
std::uint64_t allocationsOnThisThread() noexcept;

}  // namespace dd::bench
