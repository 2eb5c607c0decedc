#pragma once
// A text kept in pieces in the source and handed to the host as one, joined at compile time.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace dd::plugin {

/// `kText` is the pieces one after the other, in the order given.
template <const std::string_view&... kPieces>
class JoinedText {
  static constexpr std::size_t kLength = (kPieces.size() + ... + 0);
  static constexpr std::array<char, kLength> kChars = [] {
    std::array<char, kLength> chars{};
    auto next = chars.begin();
    ((next = std::copy(kPieces.begin(), kPieces.end(), next)), ...);
    return chars;
  }();

 public:
  static constexpr std::string_view kText{kChars.data(), kChars.size()};
};

}  // namespace dd::plugin
