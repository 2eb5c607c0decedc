#pragma once
// How a person reads a variable's value: formatted by the variable's display format, an
// enumeration value with its entry's text, a status byte with the texts of its set bits, a
// text in quotes, with the unit: the variable's constant unit, or the entry text of the
// unit variable that its unit relation names ("7.02 pH", "59 (pH)", "12.00 mA").

#include <map>
#include <optional>
#include <string>

#include "ItemViews.hpp"
#include "hostmodel/Value.hpp"

namespace ddinspect {

struct ShownValue {
  /// The value as its display format writes it ("7.02", "59", "\"PH-4711\"").
  std::string text;
  /// An enumeration entry's text, or the texts of a status byte's set bits; empty for none.
  std::string meaning;
  /// The unit in the chosen language; empty for none.
  std::string unit;

  /// "7.02 pH", "59 (pH)", "0x50 (Configuration changed, More status available)".
  std::string line() const;
  /// {"value": the host's value, "text", "meaning", "unit"} (empty texts as null).
  Json json(const dd::Value& value) const;
};

/// A host value as JSON: a number, a text, true/false, or null for Empty and Null.
Json plainValueJson(const dd::Value& value);

class ValueDisplay {
 public:
  explicit ValueDisplay(ViewContext& context) : context_(context) {}

  /// Builds the variable `name` under the host's current values and shows `value` by it.
  ShownValue show(const std::string& name, const dd::Value& value);
  /// The unit variable of `name`'s unit relation, if it has one.
  std::optional<std::string> unitVariable(const std::string& name);

 private:
  ViewContext& context_;
  std::optional<std::map<std::string, std::string, std::less<>>> units_;
};

}  // namespace ddinspect
