#pragma once
// Exact, case-sensitive lookup of an item name in its kind's registration-order table.
//
// The index is an open-addressing hash table built at compile time: a lookup hashes the
// name's length and its first and last eight bytes, and compares it with the one or two
// names of its run of slots, so it costs the same for the first and the last name of a kind. A
// comparison is byte equality, so "Tag" and "tag " match nothing where "tag" matches.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace dd::plugin {

template <std::size_t N>
class NameIndex {
 public:
  constexpr explicit NameIndex(const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
      const std::size_t h = hash(names[i]);
      std::size_t slot = h & kMask;
      while (slots_[slot].used) slot = (slot + 1) & kMask;
      slots_[slot] = Slot{names[i], h, i, true};
    }
  }

  /// The registration position of `name`, or nothing when no item of the kind has it.
  constexpr std::optional<std::size_t> find(std::string_view name) const {
    const std::size_t h = hash(name);
    for (std::size_t slot = h & kMask; slots_[slot].used; slot = (slot + 1) & kMask) {
      if (slots_[slot].hash == h && slots_[slot].name == name) return slots_[slot].position;
    }
    return std::nullopt;
  }

  /// Whether every name occurs once: each name's lookup finds its own position, not an
  /// earlier name of the same spelling.
  constexpr bool unique() const {
    for (const Slot& slot : slots_) {
      if (slot.used && find(slot.name) != slot.position) return false;
    }
    return true;
  }

 private:
  // At least four times as many slots as names, a power of two: runs stay short and a miss
  // soon meets an empty slot.
  static constexpr std::size_t slotCount() {
    std::size_t n = 8;
    while (n < 4 * N) n *= 2;
    return n;
  }
  static constexpr std::size_t kSlots = slotCount();
  static constexpr std::size_t kMask = kSlots - 1;

  // `width` bytes of the name from `at`, little-endian. At run time one load of a fixed
  // width: a shorter copy into a wider word would be several small stores that the wider
  // load then waits for.
  template <class Word>
  static constexpr std::uint64_t load(std::string_view name, std::size_t at) {
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
      Word w;
      std::memcpy(&w, name.data() + at, sizeof w);
      return w;
    }
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < sizeof(Word); ++i) {
      w |= std::uint64_t{static_cast<unsigned char>(name[at + i])} << (8 * i);
    }
    return w;
  }

  // Every byte of a name of up to eight bytes in one word, distinct for distinct names of
  // one length: eight bytes as they are; four to seven as the first and the last four,
  // which overlap; one to three as the first, middle and last byte.
  static constexpr std::uint64_t shortWord(std::string_view name) {
    const std::size_t size = name.size();
    if (size >= 8) return load<std::uint64_t>(name, 0);
    if (size >= 4) return load<std::uint32_t>(name, 0) | (load<std::uint32_t>(name, size - 4) << 32);
    if (size == 0) return 0;
    return load<std::uint8_t>(name, 0) | (load<std::uint8_t>(name, size / 2) << 8) |
           (load<std::uint8_t>(name, size - 1) << 16);
  }

  // The length and the first and last eight bytes, mixed: names of one kind differ there,
  // and the cost does not grow with the name.
  static constexpr std::size_t hash(std::string_view name) {
    const std::size_t size = name.size();
    const std::uint64_t head = shortWord(name);
    const std::uint64_t tail = size > 8 ? load<std::uint64_t>(name, size - 8) : 0;
    std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ size;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
  }

  struct Slot {
    std::string_view name;
    std::size_t hash = 0;
    std::size_t position = 0;
    bool used = false;
  };
  std::array<Slot, kSlots> slots_{};
};

}  // namespace dd::plugin
