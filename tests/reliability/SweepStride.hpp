#pragma once
// Which positions the fault sweep fails: every position of an optimized build, every k-th
// where the sanitizers make each call slow. The build chooses k (DD_FAULT_SWEEP_STRIDE);
// the environment variable of that name overrides it, DD_FAULT_SWEEP_STRIDE=1 sweeping all.

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dd::testing {

/// The stride of this run; a value in the environment that is no positive number raises
/// std::invalid_argument rather than sweeping something nobody asked for.
inline std::uint64_t sweepStride() {
  const char* text = std::getenv("DD_FAULT_SWEEP_STRIDE");
  if (!text) return DD_FAULT_SWEEP_STRIDE;
  const std::string_view given(text);
  std::uint64_t stride = 0;
  const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), stride);
  if (error != std::errc() || end != given.data() + given.size() || stride == 0) {
    throw std::invalid_argument("DD_FAULT_SWEEP_STRIDE must be a positive number, not \"" +
                                std::string(given) + "\"");
  }
  return stride;
}

/// The positions swept in an operation of `count` host calls: 1, 1 + stride, ..., and the
/// last one always, so every operation's first and last call fail.
inline std::vector<std::uint64_t> sweptPositions(std::uint64_t count, std::uint64_t stride) {
  std::vector<std::uint64_t> positions;
  for (std::uint64_t position = 1; position <= count; position += stride) {
    positions.push_back(position);
  }
  if (count > 0 && positions.back() != count) positions.push_back(count);
  return positions;
}

}  // namespace dd::testing
