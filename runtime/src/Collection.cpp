// The general collection the runtime hands out: values in order, optionally keyed.

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "hostmodel/Error.hpp"
#include "runtime/Services.hpp"

namespace dd::rt {
namespace {

// Items are kept in insertion order in one vector, and a key lookup scans it from the front. The
// public indices count from 1, and any item's key may be left empty.
class Collection final : public ICollection {
 public:
  std::int32_t Count() override { return static_cast<std::int32_t>(items_.size()); }

  void Add(const Value& Item, std::string_view Key) override {
    // An empty key means "no key", so any number of unkeyed items can be added. A repeated
    // non-empty key is refused before anything is appended.
    if (!Key.empty() && find(Key) != items_.end()) {
      throw Error(errc::kInvalidArgument, "Collection.Add",
                  "the key \"" + std::string(Key) + "\" is already in the collection");
    }
    // Count() returns an int32_t, so the size stops at INT32_MAX and Count() can never overflow.
    if (items_.size() == INT32_MAX) {
      throw Error(errc::kOutOfRange, "Collection.Add", "the collection is full");
    }
    items_.push_back({std::string(Key), Item});
  }

  Value Item(std::int32_t Index) override {
    return items_[position(Index, "Collection.Item")].value;
  }

  Value ItemByKey(std::string_view Key) override {
    // An empty key never matches, even though every unkeyed entry stores an empty key. Without
    // this check, ItemByKey("") would return the first unkeyed item.
    const auto it = Key.empty() ? items_.end() : find(Key);
    if (it == items_.end()) {
      throw Error(errc::kInvalidArgument, "Collection.Item",
                  "no item has the key \"" + std::string(Key) + "\"");
    }
    return it->value;
  }

  void Remove(std::int32_t Index) override {
    const std::size_t at = position(Index, "Collection.Remove");
    // Erasing shifts later items down by one. Example: after Remove(2) on three items, the old
    // item 3 is at index 2 and keeps its key.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  }

 private:
  struct Entry {
    std::string key;  // empty: no key
    Value value;
  };

  std::vector<Entry>::iterator find(std::string_view key) {
    return std::find_if(items_.begin(), items_.end(),
                        [&](const Entry& entry) { return entry.key == key; });
  }

  // Indices count from 1.
  std::size_t position(std::int32_t index, const char* source) const {
    // Example: with 3 items, index 0 and index 4 both raise kOutOfRange, and index 3 maps to
    // vector position 2.
    if (index < 1 || static_cast<std::size_t>(index) > items_.size()) {
      throw Error(errc::kOutOfRange, source,
                  "index " + std::to_string(index) + " is outside the collection of " +
                      std::to_string(items_.size()) + " items");
    }
    return static_cast<std::size_t>(index) - 1;
  }

  std::vector<Entry> items_;
};

}  // namespace

std::shared_ptr<ICollection> newCollection() {
  return std::make_shared<Collection>();
}

}  // namespace dd::rt
