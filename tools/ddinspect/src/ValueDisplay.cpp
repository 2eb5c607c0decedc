/*
 * Turns a host value into the text a person reads: formatted by the variable's display format
 * through printf, an enumeration or bit enumeration with its entry texts, and a unit.
 * ValueDisplay::show builds the variable through the host on every call and picks the text by its
 * type code. The unit comes from the variable's constant unit, or else from the current value of
 * the unit variable its unit relation names. That relation map is built once, on the first
 * unitVariable call, and kept in units_ for the object's lifetime. ShownValue carries the parts
 * and joins them in line() or json().
 */
#include "ValueDisplay.hpp"

#include <cmath>
#include <cstdio>
#include <regex>

#include "ValueText.hpp"
#include "device/UnitRelations.hpp"
#include "host/DisplayText.hpp"
#include "hostmodel/TypeCode.hpp"

namespace ddinspect {
namespace {

// Host variable type codes.
using dd::TypeCode::kBitEnumerated;
using dd::TypeCode::kEnumerated;
using dd::TypeCode::kInteger;
using dd::TypeCode::kUnsignedInteger;

// A display format of the description ("6.2f", "%G", "8u") as printf takes it, with the
// conversion letter to tell integers from reals; nothing for a format it cannot be.
struct Format {
  std::string printf;
  char conversion;
};
std::optional<Format> printfFormat(const std::string& display) {
  // An optional %, then flags, width and precision, then one conversion letter, matching the whole
  // text. "6.2f" becomes "%6.2f"; "8u" becomes "%8llu", because the integer conversions get ll to
  // take a long long argument. A text such as "abc" gives nothing.
  static const std::regex kFormat(R"(%?([-+ 0#]*[0-9]*(?:\.[0-9]+)?)([diouxXfFeEgG]))");
  std::smatch match;
  if (!std::regex_match(display, match, kFormat)) return std::nullopt;
  const char conversion = match[2].str().front();
  const bool whole = std::string("diouxX").find(conversion) != std::string::npos;
  return Format{"%" + match[1].str() + (whole ? "ll" : "") + conversion, conversion};
}

// printf pads to the width with blanks, so "%6.2f" of 7.02 gives "  7.02", which is trimmed to
// "7.02".
std::string withoutLeadingSpaces(std::string text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The value by the display format. A whole-number variable under a real format ("%G", the
// default of every arithmetic type) is shown whole: 1234567, not 1.23457E+06.
std::string formatted(const std::optional<std::string>& display, const dd::Value& value,
                      bool whole) {
  // Callers reach this only for a value whose number() is set.
  const double number = *value.number();
  const auto plain = [&] {
    // A Single is written from its own single value, not from the widened double.
    return value.kind() == dd::Value::Kind::Single ? dd::host::numberText(value.singleValue())
                                                   : dd::host::numberText(number);
  };
  const auto format = display ? printfFormat(*display) : std::nullopt;
  // With no usable format, or an infinite or NaN number, the plain number text is used.
  if (!format || !std::isfinite(number)) return plain();
  const bool wholeFormat = std::string("diouxX").find(format->conversion) != std::string::npos;
  // A real variable under an integer format is rounded with llround, so 2.5 under "d" prints 3.
  if (whole && !wholeFormat) return plain();
  // snprintf cuts off any output longer than the 127 characters that fit the buffer.
  char text[128];
  if (wholeFormat) {
    std::snprintf(text, sizeof text, format->printf.c_str(),
                  static_cast<long long>(std::llround(number)));
  } else {
    std::snprintf(text, sizeof text, format->printf.c_str(), number);
  }
  return withoutLeadingSpaces(text);
}

}  // namespace

std::string ShownValue::line() const {
  std::string result = text;
  if (!meaning.empty()) result += " (" + meaning + ")";
  if (!unit.empty()) result += " " + unit;
  return result;
}

// A whole number of an integer kind becomes an int64, while Single and Double stay reals even when
// whole. A non-finite number becomes null, and so does any value that is neither text, Bool nor a
// number.
Json plainValueJson(const dd::Value& value) {
  if (value.isString()) return *value.text();
  if (value.kind() == dd::Value::Kind::Bool) return dd::isTrue(value.booleanValue());
  if (const auto number = value.number()) {
    if (!std::isfinite(*number)) return nullptr;
    if (*number == std::trunc(*number) && value.kind() != dd::Value::Kind::Single &&
        value.kind() != dd::Value::Kind::Double) {
      return static_cast<std::int64_t>(*number);
    }
    return *number;
  }
  return nullptr;
}

Json ShownValue::json(const dd::Value& value) const {
  const auto orNull = [](const std::string& part) {
    return part.empty() ? Json(nullptr) : Json(part);
  };
  return Json{{"value", plainValueJson(value)},
              {"text", text},
              {"meaning", orNull(meaning)},
              {"unit", orNull(unit)}};
}

std::optional<std::string> ValueDisplay::unitVariable(const std::string& name) {
  // The unit relations are read from the host once and reused on later calls.
  if (!units_) units_ = dd::device::unitVariables(context_.host);
  const auto found = units_->find(name);
  if (found == units_->end()) return std::nullopt;
  return found->second;
}

ShownValue ValueDisplay::show(const std::string& name, const dd::Value& value) {
  ShownValue shown;
  auto& host = context_.host;
  const auto variable = host.buildVariable(name);
  const auto& type = variable->type();
  // Empty reads "(no value)" and Null reads "Null".
  if (value.isEmpty() || value.isNull()) {
    shown.text = value.isEmpty() ? "(no value)" : "Null";
  } else if (value.isString()) {
    shown.text = dd::host::quotedText(*value.text());
  } else if (const auto number = value.number()) {
    // Without a type there is no code and no format, so the number is shown plainly.
    const auto code = type ? type->code() : std::nullopt;
    const bool whole = code == kInteger || code == kUnsignedInteger;
    shown.text = formatted(type ? type->displayFormat() : std::nullopt, value, whole);
    if (code == kEnumerated) {
      // An enumeration ignores the display format and shows its bare number. Its meaning is the
      // entry found by the value cast to int32.
      shown.text = dd::host::numberText(*number);
      if (const auto entry = type->enumeration(static_cast<std::int32_t>(*number));
          entry && entry->description()) {
        shown.meaning = selectLanguage(*entry->description(), context_.language);
      }
    } else if (code == kBitEnumerated) {
      const auto bits = static_cast<std::uint32_t>(*number);
      shown.text = hexMask(bits);
      // The masks run from bit 0 up to the highest set bit, and mask != 0 stops the loop once the
      // mask shifts past bit 31. For 0x50 the masks 0x10 and 0x40 are named, joined by "; ". A bit
      // without an entry text is named by its hex mask.
      for (std::uint32_t mask = 1; mask != 0 && mask <= bits; mask <<= 1) {
        if ((bits & mask) == 0) continue;
        const auto entry = type->bitEnumeration(static_cast<std::int32_t>(mask));
        const std::string text = entry && entry->description()
                                     ? selectLanguage(*entry->description(), context_.language)
                                     : hexMask(mask);
        shown.meaning += (shown.meaning.empty() ? "" : "; ") + text;
      }
    }
  } else {
    shown.text = valueText(value);
  }

  // A constant unit wins. Otherwise the unit variable's current value is looked up in that
  // variable's enumeration, and if there is no number, no type or no entry text, there is no unit.
  if (variable->constantUnit()) {
    shown.unit = selectLanguage(*variable->constantUnit(), context_.language);
  } else if (const auto unit = unitVariable(name)) {
    const dd::Value code = host.values().get(*unit);
    if (const auto number = code.number()) {
      const auto unitVariable = host.buildVariable(*unit);
      const auto entry = unitVariable->type()
                             ? unitVariable->type()->enumeration(static_cast<std::int32_t>(*number))
                             : nullptr;
      if (entry && entry->description()) {
        shown.unit = selectLanguage(*entry->description(), context_.language);
      }
    }
  }
  return shown;
}

}  // namespace ddinspect
