// The host's current values.

#include "host/ValueStore.hpp"

#include <utility>

namespace dd::host {

// While noting is on, every name read is noted, whether or not it has a value. A name with no
// value is also remembered in missed_, and an empty Value is returned.
Value ValueStore::get(std::string_view name) const {
  if (notingReads_ && noted_.find(name) == noted_.end()) noted_.emplace(name);
  const auto it = values_.find(name);
  if (it != values_.end()) return it->second;
  if (missed_.find(name) == missed_.end()) missed_.emplace(name);
  return Value();
}

bool ValueStore::contains(std::string_view name) const {
  return values_.find(name) != values_.end();
}

// Inserts a new name or overwrites the existing value in place.
void ValueStore::set(std::string_view name, Value value) {
  const auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

void ValueStore::erase(std::string_view name) {
  if (const auto it = values_.find(name); it != values_.end()) values_.erase(it);
}

// Starting again discards names noted in an earlier round.
void ValueStore::startNotingReads() {
  noted_.clear();
  notingReads_ = true;
}

// Stops noting and hands back the names read since startNotingReads, leaving the set empty for the
// next round.
std::set<std::string, std::less<>> ValueStore::takeNotedReads() {
  notingReads_ = false;
  return std::exchange(noted_, {});
}

}  // namespace dd::host
