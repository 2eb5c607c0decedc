#pragma once
// The current values the host holds, by variable name. A variable the store knows nothing
// of reads as Empty ("no value yet").

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "hostmodel/Value.hpp"

namespace dd::host {

class ValueStore {
 public:
  using Entries = std::map<std::string, Value, std::less<>>;

  /// The value held for `name`, or Empty.
  Value get(std::string_view name) const;
  /// Whether a value is held for `name`.
  bool contains(std::string_view name) const;
  void set(std::string_view name, Value value);
  void clear() noexcept { values_.clear(); }

  /// Every held value, by name.
  const Entries& entries() const noexcept { return values_; }

 private:
  Entries values_;
};

}  // namespace dd::host
