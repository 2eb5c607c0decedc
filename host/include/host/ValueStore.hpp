#pragma once
// The current values the host holds, by variable name. A variable the store knows nothing
// of reads as Empty ("no value yet"), and the store notes that it was asked for, so a host
// that talks to a device can fetch what a build wanted and build again.

#include <functional>
#include <map>
#include <set>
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
  /// Forgets the value of `name`: it reads as Empty again.
  void erase(std::string_view name);
  void clear() noexcept { values_.clear(); }

  /// The names read since the last forgetMissed() that held no value.
  const std::set<std::string, std::less<>>& missed() const noexcept { return missed_; }
  void forgetMissed() noexcept { missed_.clear(); }

  /// Every held value, by name.
  const Entries& entries() const noexcept { return values_; }

  /// Notes every name read from now on, held or not, until takeNotedReads(): the values a
  /// build depends on.
  void startNotingReads();
  /// Whether reads are being noted.
  bool notingReads() const noexcept { return notingReads_; }
  /// The names read since startNotingReads(); noting stops.
  std::set<std::string, std::less<>> takeNotedReads();

 private:
  Entries values_;
  mutable std::set<std::string, std::less<>> missed_;
  bool notingReads_ = false;
  mutable std::set<std::string, std::less<>> noted_;
};

}  // namespace dd::host
