// Display texts of arguments and results.

#include "host/DisplayText.hpp"

#include <array>
#include <charconv>
#include <cstdio>

#include "host/HostObject.hpp"

namespace dd::host {
namespace {

// std::to_chars without a format writes the shortest text that reads back to the same value, so
// 0.1 gives "0.1". If it fails, "?" is returned instead of a partial text.
template <class Number>
std::string shortestText(Number value) {
  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc()) return "?";
  return std::string(buffer.data(), end);
}

}  // namespace

// The text is wrapped in double quotes. Quote and backslash are escaped, newline, carriage return
// and tab are written as \n, \r and \t, and the other bytes below 0x20 and DEL become \xHH, so
// byte 0x01 gives \x01. Bytes from 0x80 upward are passed through unchanged.
std::string quotedText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
          // Five characters hold the four of \xHH plus the terminating null.
          std::array<char, 5> escape{};
          std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
          out += escape.data();
        } else {
          out += c;
        }
      }
    }
  }
  out += '"';
  return out;
}

std::string numberText(double value) {
  return shortestText(value);
}

std::string numberText(float value) {
  return shortestText(value);
}

std::string displayText(std::string_view text) {
  return quotedText(text);
}

// The output is the kind name followed by the value. Empty and Null show the name alone, a String
// value is shown quoted and escaped, and a Bool value goes through the AsBoolean form.
std::string displayText(const Value& value) {
  using K = Value::Kind;
  const std::string kind(Value::kindName(value.kind()));
  switch (value.kind()) {
    case K::Empty:
    case K::Null:
      return kind;
    case K::Byte:
      return kind + " " + std::to_string(value.byteValue());
    case K::Integer:
      return kind + " " + std::to_string(value.integerValue());
    case K::Long:
      return kind + " " + std::to_string(value.longValue());
    case K::Single:
      return kind + " " + shortestText(value.singleValue());
    case K::Double:
      return kind + " " + shortestText(value.doubleValue());
    case K::String:
      return kind + " " + quotedText(*value.text());
    case K::Bool:
      return kind + " " + displayText(AsBoolean{value.booleanValue()});
  }
  // This is reached only for a kind that the switch does not list.
  return kind;
}

// Any value other than kTrue and kFalse is shown as true, but with its raw number attached, so
// some other value n reads True (n).
std::string displayText(AsBoolean value) {
  if (value.value == kTrue) return "True";
  if (value.value == kFalse) return "False";
  return "True (" + std::to_string(value.value) + ")";
}

std::string displayText(double value) {
  return shortestText(value);
}

// Null shows as Nothing, a host object as # followed by its serial (for example #12), and any
// other object as (foreign object).
std::string objectText(const IObject* object) {
  if (object == nullptr) return "Nothing";
  if (const auto* host = dynamic_cast<const HostObject*>(object)) {
    return "#" + std::to_string(host->serial());
  }
  return "(foreign object)";
}

}  // namespace dd::host
