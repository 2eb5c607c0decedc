#pragma once
// Big-endian numbers into and out of HART-IP message bodies.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dd::hart::detail {

/// Appends numbers to a body.
class BodyWriter {
 public:
  template <std::unsigned_integral Number>
  void put(Number value) {
    for (std::size_t shift = sizeof(Number); shift-- > 0;) {
      bytes_.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * shift)));
    }
  }
  void putBytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

/// Takes numbers from the front of a body; the caller checks left() first.
class BodyReader {
 public:
  explicit BodyReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size(); }
  template <std::unsigned_integral Number>
  Number get() {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(Number); ++i) value = (value << 8) | bytes_[i];
    bytes_ = bytes_.subspan(sizeof(Number));
    return static_cast<Number>(value);
  }
  std::span<const std::uint8_t> take(std::size_t count) {
    const auto taken = bytes_.first(count);
    bytes_ = bytes_.subspan(count);
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace dd::hart::detail
