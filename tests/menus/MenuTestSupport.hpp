#pragma once
// What a test reads from a menu the host holds: each entry's target and its qualifiers.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "host/Menu.hpp"

namespace dd::testing {

/// One entry as the host holds it. `qualifiers` lists every flag that was touched, in
/// index order: 'D' for display-value on, 'R' for read-only on, 'x' for a flag switched
/// off, '?' for any other index.
struct EntryView {
  std::string target;
  std::int32_t kind = -1;
  std::string qualifiers;

  friend bool operator==(const EntryView&, const EntryView&) = default;
  friend std::ostream& operator<<(std::ostream& out, const EntryView& e) {
    return out << '{' << e.target << ", kind " << e.kind << ", \"" << e.qualifiers << "\"}";
  }
};

inline std::string qualifierLetters(const host::MenuItem& entry) {
  std::string letters;
  for (const auto& [index, on] : entry.qualifiers().touched()) {
    if (!on) {
      letters += 'x';
    } else if (index == host::MenuItem::kDisplayValue) {
      letters += 'D';
    } else if (index == host::MenuItem::kReadOnly) {
      letters += 'R';
    } else {
      letters += '?';
    }
  }
  return letters;
}

/// The entries of `menu` in order; an entry without a target shows as "(none)".
inline std::vector<EntryView> entriesOf(const host::Menu& menu) {
  std::vector<EntryView> views;
  if (!menu.items()) return views;
  for (const auto& entry : menu.items()->entries()) {
    EntryView view{"(none)", -1, qualifierLetters(*entry)};
    if (entry->itemId() && *entry->itemId()) {
      view.target = (*entry->itemId())->name();
      view.kind = (*entry->itemId())->kind();
    }
    views.push_back(view);
  }
  return views;
}

/// The targets of `menu`'s entries in order.
inline std::vector<std::string> targetsOf(const host::Menu& menu) {
  std::vector<std::string> targets;
  for (const auto& entry : entriesOf(menu)) targets.push_back(entry.target);
  return targets;
}

}  // namespace dd::testing
