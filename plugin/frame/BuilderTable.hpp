#pragma once
// The builders of one item kind, found by item name.
//
// A kind's builders are listed as (name, builder) rows in any order; at compile time they
// are placed at their item's registration position, and a row whose name is not one of the
// kind's items does not compile. An item without a row builds nothing: its Compute
// operation hands the host object back unchanged.

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

#include "frame/NameIndex.hpp"
#include "hostmodel/Identity.hpp"

namespace dd::plugin {

using KernelPtr = std::shared_ptr<IDDKernel>;
using ComponentModelPtr = std::shared_ptr<IComponentModel>;

/// Builds an item's attributes into the host object and returns that same object.
template <class Object>
using AttributeBuilder = std::shared_ptr<Object> (*)(const KernelPtr& kernel,
                                                     const ComponentModelPtr& componentModel,
                                                     std::shared_ptr<Object>& object);

/// One row of a kind's builder list.
template <class Builder>
struct NamedBuilder {
  std::string_view name;
  Builder builder;
};

/// The rows of several lists as one list, for a kind whose builders live in several files.
template <class Builder, std::size_t... M>
consteval auto concatRows(const std::array<NamedBuilder<Builder>, M>&... lists) {
  std::array<NamedBuilder<Builder>, (M + ... + 0)> rows{};
  std::size_t next = 0;
  ((std::copy(lists.begin(), lists.end(), rows.begin() + static_cast<std::ptrdiff_t>(next)),
    next += M),
   ...);
  return rows;
}

template <class Builder, std::size_t N>
class BuilderTable {
 public:
  /// `rows` name each builder; every name must be one of `names`.
  template <std::size_t M>
  consteval BuilderTable(const std::array<std::string_view, N>& names,
                         const std::array<NamedBuilder<Builder>, M>& rows)
      : index_(names) {
    for (const auto& row : rows) {
      const auto position = index_.find(row.name);
      if (!position) throw "a builder names an item that is not registered";
      if (present_[*position]) throw "two builders for one item";
      builders_[*position] = row.builder;
      present_[*position] = true;
    }
  }

  /// The builder of `name`, or nullptr when the name is none of the kind's items or the
  /// item has no builder.
  const Builder* find(std::string_view name) const {
    const auto position = index_.find(name);
    if (!position || !present_[*position]) return nullptr;
    return &builders_[*position];
  }

  /// Whether the kind's item `name` exists (with or without a builder).
  bool contains(std::string_view name) const { return index_.find(name).has_value(); }

  /// How many items have a builder.
  constexpr std::size_t builtCount() const {
    std::size_t n = 0;
    for (bool p : present_) n += p ? 1 : 0;
    return n;
  }

 private:
  NameIndex<N> index_;
  std::array<Builder, N> builders_{};
  std::array<bool, N> present_{};
};

}  // namespace dd::plugin
