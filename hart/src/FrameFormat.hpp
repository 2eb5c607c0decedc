#pragma once
// What a frame's delimiter says about the bytes after it. decodeFrame holds a frame to these
// rules, and the scanner needs them to know where a frame ends before it has come whole;
// one copy keeps the two from disagreeing about what a frame is.

#include <cstddef>
#include <cstdint>

#include "hart/Frame.hpp"

namespace dd::hart::detail {

constexpr std::uint8_t kPreamble = 0xFF;

// Delimiter bits.
constexpr std::uint8_t kUniqueAddressForm = 0x80;
constexpr std::uint8_t kExpansionBits = 0x60;
constexpr int kExpansionShift = 5;
// Bits 4-3 are clear in every frame this library speaks; a delimiter with them set is taken
// for noise, which also keeps a scanner from starting frames on random bytes.
constexpr std::uint8_t kUnusedDelimiterBits = 0x18;
constexpr std::uint8_t kFrameTypeBits = 0x07;

constexpr std::size_t kUniqueAddressSize = 5;
constexpr std::size_t kPollingAddressSize = 1;
constexpr std::size_t kMaxExpansion = 3;
constexpr std::size_t kMaxData = 255;
// The longest frame: delimiter, unique address, expansion bytes, command, byte count, data,
// check byte.
constexpr std::size_t kMaxFrameSize = 1 + kUniqueAddressSize + kMaxExpansion + 2 + kMaxData + 1;

constexpr bool knownFrameType(std::uint8_t type) {
  return type == static_cast<std::uint8_t>(FrameType::Burst) ||
         type == static_cast<std::uint8_t>(FrameType::Request) ||
         type == static_cast<std::uint8_t>(FrameType::Reply);
}

/// Whether `byte` can begin a frame: a known frame type and the unused bits clear.
constexpr bool isDelimiter(std::uint8_t byte) {
  return knownFrameType(static_cast<std::uint8_t>(byte & kFrameTypeBits)) &&
         (byte & kUnusedDelimiterBits) == 0;
}

/// The part of a frame before its data, as its delimiter lays it out.
struct FrameHeader {
  bool uniqueAddress = false;
  std::size_t addressSize = 0;
  std::size_t expansionSize = 0;
  /// Delimiter, address, expansion, command and byte count; the byte count is its last byte.
  std::size_t size = 0;
};

constexpr FrameHeader headerOf(std::uint8_t delimiter) {
  FrameHeader header;
  header.uniqueAddress = (delimiter & kUniqueAddressForm) != 0;
  header.addressSize = header.uniqueAddress ? kUniqueAddressSize : kPollingAddressSize;
  header.expansionSize = static_cast<std::size_t>((delimiter & kExpansionBits) >> kExpansionShift);
  header.size = 1 + header.addressSize + header.expansionSize + 2;
  return header;
}

}  // namespace dd::hart::detail
