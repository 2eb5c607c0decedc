// The host's current values.

#include "host/ValueStore.hpp"

#include <utility>

namespace dd::host {

Value ValueStore::get(std::string_view name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? Value() : it->second;
}

bool ValueStore::contains(std::string_view name) const {
  return values_.find(name) != values_.end();
}

void ValueStore::set(std::string_view name, Value value) {
  const auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

}  // namespace dd::host
