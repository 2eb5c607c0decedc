#pragma once
// The name dispatchers behind the data model's operations.
//
// A dispatcher compares the name with its kind's item names (exactly, case-sensitively),
// calls the one builder that matches with the caller's object, stores the result back
// into the caller's object and returns it. A name that matches nothing, or an item without
// a builder, leaves the object as it was.

#include <memory>
#include <string>
#include <string_view>

#include "frame/ItemBuilders.hpp"
#include "hostmodel/Boolean.hpp"

namespace dd::plugin {

/// Runs the attribute builder of `name` from a table whose rows are attribute builders.
template <class Object, class Table>
std::shared_ptr<Object> dispatchAttributes(const Table& table, const KernelPtr& kernel,
                                           const ComponentModelPtr& componentModel,
                                           std::string_view name, std::shared_ptr<Object>& object) {
  if (const auto* builder = table.find(name); builder && *builder) {
    object = (*builder)(kernel, componentModel, object);
  }
  return object;
}

/// Runs the member `Which` of the row of `name` (attributes or validity) from a table of
/// builder records.
template <auto Which, class Object, class Table>
std::shared_ptr<Object> dispatchMember(const Table& table, const KernelPtr& kernel,
                                       const ComponentModelPtr& componentModel,
                                       std::string_view name, std::shared_ptr<Object>& object) {
  if (const auto* row = table.find(name); row && row->*Which) {
    object = (row->*Which)(kernel, componentModel, object);
  }
  return object;
}

/// The method body dispatcher: runs the body of the method `name`, if there is one. Method
/// bodies call it themselves to run their abort methods.
void dispatchMethodBody(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                        std::string& name, std::shared_ptr<IDDReference>& object,
                        Boolean& inAbort);

}  // namespace dd::plugin
