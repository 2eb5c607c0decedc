#pragma once
// Display texts of arguments and results, as the call trace and the method log show them:
// objects "#12" (their serial), Nothing "Nothing", texts quoted with C-style escapes,
// values "Integer 5", "Double 0.05", "String \"x\"", "Empty", "Null", Booleans "True" and
// "False", integers plain.

#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include "hostmodel/Boolean.hpp"
#include "hostmodel/Object.hpp"
#include "hostmodel/Value.hpp"

namespace dd::host {

/// Marks a 16-bit Boolean, which C++ cannot tell from a 16-bit integer, for display.
struct AsBoolean {
  Boolean value;
};

/// The text in double quotes; quotes, backslashes and control characters escaped as in C.
/// Bytes from 0x80 up (UTF-8) pass unchanged.
std::string quotedText(std::string_view text);

/// The shortest text that reads back as the same number ("0.05", "16777215", "1e+20").
std::string numberText(double value);
/// The same for a single: the shortest text that reads back as the same float ("7.02",
/// not the double it widens to, "7.019999980926514").
std::string numberText(float value);

std::string displayText(std::string_view text);
inline std::string displayText(const std::string& text) {
  return quotedText(text);
}
inline std::string displayText(const char* text) {
  return quotedText(text);
}
std::string displayText(const Value& value);
/// "True" for -1, "False" for 0, and "True (n)" for another non-zero n.
std::string displayText(AsBoolean value);
std::string displayText(double value);

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string displayText(T value) {
  return std::to_string(value);
}

/// "#serial" for an object of the reference host, "Nothing" for none, and "(foreign
/// object)" for an object that some other code made.
std::string objectText(const IObject* object);

template <class T>
requires std::derived_from<T, IObject> std::string displayText(const std::shared_ptr<T>& object) {
  return objectText(object.get());
}

}  // namespace dd::host
