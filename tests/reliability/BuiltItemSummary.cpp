// Summaries of built items, one function per kind.

#include "BuiltItemSummary.hpp"

#include <memory>
#include <optional>
#include <string_view>

#include "host/DisplayText.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::testing {
namespace {

// Writes the name, then the value's display text, or "(not set)" when the optional is empty.
template <class T>
std::string line(std::string_view name, const std::optional<T>& value) {
  return std::string(name) + " " + (value ? host::displayText(*value) : "(not set)");
}

// Writes the entry count, or "Nothing" when the pointer is null. A missing list ("Nothing") is
// thus told apart from an empty one ("0"), and a list that kept entries from an earlier build
// shows a larger count.
template <class List>
std::string length(std::string_view name, const std::shared_ptr<List>& list) {
  return std::string(name) + " " + (list ? std::to_string(list->entries().size()) : "Nothing");
}

// The type lines are added only when the variable has a type. The ranges line counts the min
// values and the max values separately, for example "ranges 1/1".
std::vector<std::string> variable(const host::Variable& v) {
  std::vector<std::string> lines{
      line("label", v.label()), line("help", v.help()), line("constant unit", v.constantUnit()),
      length("actions", v.actions()), "valid " + std::to_string(v.valid())};
  if (const auto& type = v.type()) {
    lines.push_back(line("type code", type->code()));
    lines.push_back(line("size", type->size()));
    lines.push_back(line("display format", type->displayFormat()));
    lines.push_back(line("edit format", type->editFormat()));
    lines.push_back("ranges " + std::to_string(type->minValues().size()) + "/" +
                    std::to_string(type->maxValues().size()));
    lines.push_back("enumerations " + std::to_string(type->enumerations().size()));
    lines.push_back("bit enumerations " + std::to_string(type->bitEnumerations().size()));
    lines.push_back(length("index values", type->indexValues()));
  }
  return lines;
}

std::vector<std::string> command(const host::HartCommand& c) {
  std::vector<std::string> lines{line("number", c.number()), line("operation", c.operation()),
                                 length("transactions", c.transactions()),
                                 length("response codes", c.responseCodes())};
  // The response codes get only a count, but each transaction also gets a line with the lengths of
  // its request and reply lists.
  if (c.transactions()) {
    for (const auto& t : c.transactions()->entries()) {
      lines.push_back(line("transaction", t->number()) + ": " + length("request", t->request()) +
                      ", " + length("reply", t->reply()));
    }
  }
  return lines;
}

std::vector<std::string> menu(const host::Menu& m) {
  return {line("label", m.label()), length("items", m.items())};
}

std::vector<std::string> method(const host::Method& m) {
  return {line("label", m.label()), line("help", m.help()), "valid " + std::to_string(m.valid())};
}

std::vector<std::string> relation(const host::Relation& r) {
  // A relation's unit has three states. An unset optional gives "(not set)", a set optional
  // holding null gives "Nothing", and otherwise the line shows the item id's name.
  const std::string unit = !r.unit() ? "(not set)" : *r.unit() ? (*r.unit())->name() : "Nothing";
  return {"unit " + unit, length("members", r.members())};
}

std::vector<std::string> itemArray(const host::ItemArray& a) {
  return {length("elements", a.elements())};
}

std::vector<std::string> collection(const host::ItemCollection& c) {
  return {line("label", c.label()), line("help", c.help()), length("members", c.members())};
}

// A dynamic_cast to a reference throws std::bad_cast when the object is not a T. A kind that does
// not match its object therefore fails the test instead of being read as the wrong type.
template <class T>
const T& as(const host::BuiltItem& item) {
  return dynamic_cast<const T&>(*item.object);
}

}  // namespace

// Each kind that has a summary function is dispatched to it. Any other kind gives the single line
// "kind N", with the kind as a number.
std::vector<std::string> summaryOf(const host::BuiltItem& item) {
  switch (item.kind) {
    case ItemKind::kVariable:
      return variable(as<host::Variable>(item));
    case ItemKind::kCommand:
      return command(as<host::HartCommand>(item));
    case ItemKind::kMenu:
      return menu(as<host::Menu>(item));
    case ItemKind::kMethod:
      return method(as<host::Method>(item));
    case ItemKind::kUnitRelation:
      return relation(as<host::Relation>(item));
    case ItemKind::kItemArray:
      return itemArray(as<host::ItemArray>(item));
    case ItemKind::kCollection:
      return collection(as<host::ItemCollection>(item));
    default:
      return {"kind " + std::to_string(item.kind)};
  }
}

}  // namespace dd::testing
