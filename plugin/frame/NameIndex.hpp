#pragma once
// Exact, case-sensitive lookup of an item name in its kind's registration-order table.
//
// The index is a sorted copy built at compile time; a lookup is a binary search whose
// comparison is byte equality, so "Tag" and "tag " match nothing where "tag" matches.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace dd::plugin {

template <std::size_t N>
class NameIndex {
 public:
  constexpr explicit NameIndex(const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) sorted_[i] = Entry{names[i], i};
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
  }

  /// The registration position of `name`, or nothing when no item of the kind has it.
  constexpr std::optional<std::size_t> find(std::string_view name) const {
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), name,
                                     [](const Entry& e, std::string_view n) { return e.name < n; });
    if (it == sorted_.end() || it->name != name) return std::nullopt;
    return it->position;
  }

  /// Whether every name occurs once.
  constexpr bool unique() const {
    return std::adjacent_find(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) {
             return a.name == b.name;
           }) == sorted_.end();
  }

 private:
  struct Entry {
    std::string_view name;
    std::size_t position = 0;
  };
  std::array<Entry, N> sorted_{};
};

}  // namespace dd::plugin
