#pragma once
// Flag sets of host objects. A flag that was never touched reads as nothing, so a reader
// can tell it from a flag that was cleared.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/ErrorSource.hpp"
#include "hostmodel/Boolean.hpp"

namespace dd::host {

/// A fixed number of flags, indices 0 to N-1; other indices raise errc::kOutOfRange.
template <std::size_t N>
class FixedFlags {
 public:
  static constexpr std::size_t kCount = N;

  void set(std::int32_t index, Boolean on, const Source& source);
  /// On, off, or nothing when never touched (also for an index outside the set).
  std::optional<bool> flag(std::size_t index) const {
    return index < N ? flags_[index] : std::nullopt;
  }
  /// The indices that are on, ascending.
  std::vector<std::int32_t> on() const;

 private:
  std::array<std::optional<bool>, N> flags_{};
};

/// Flags addressed by any index from 0 up; negative indices raise errc::kOutOfRange.
class OpenFlags {
 public:
  void set(std::int32_t index, Boolean on, const Source& source);
  std::optional<bool> flag(std::int32_t index) const;
  /// The indices that are on, ascending.
  std::vector<std::int32_t> on() const;
  /// Every touched index with its state.
  const std::map<std::int32_t, bool>& touched() const noexcept { return flags_; }

 private:
  std::map<std::int32_t, bool> flags_;
};

/// Raises errc::kOutOfRange for an index outside 0..count-1, naming it a flag index.
void checkFlagIndex(std::int32_t index, std::size_t count, const Source& source);

template <std::size_t N>
void FixedFlags<N>::set(std::int32_t index, Boolean on, const Source& source) {
  checkFlagIndex(index, N, source);
  flags_[static_cast<std::size_t>(index)] = isTrue(on);
}

template <std::size_t N>
std::vector<std::int32_t> FixedFlags<N>::on() const {
  std::vector<std::int32_t> indices;
  for (std::size_t i = 0; i < N; ++i) {
    if (flags_[i].value_or(false)) indices.push_back(static_cast<std::int32_t>(i));
  }
  return indices;
}

}  // namespace dd::host
