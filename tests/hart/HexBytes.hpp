#pragma once
// Bytes as the tests write them: "02 80 0a", two hex digits a byte, one space between, so
// that an expectation reads like a line of a bus monitor.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace dd::hart::test {

using Bytes = std::vector<std::uint8_t>;

/// "02 80 0a" as bytes.
inline Bytes hexBytes(std::string_view text) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 3) {
    bytes.push_back(static_cast<std::uint8_t>(
        std::strtoul(std::string(text.substr(i, 2)).c_str(), nullptr, 16)));
  }
  return bytes;
}

/// The bytes as "02 80 0A", upper case, for comparing with a literal.
inline std::string hexText(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace dd::hart::test
