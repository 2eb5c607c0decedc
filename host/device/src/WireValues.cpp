/*
 * Converts between host Values and the library's wire values, and between dates and YYYY-MM-DD
 * text. `toWire` chooses the wire form by data type: dates come from text, ASCII types from
 * strings, and whole-number types become 64-bit integers when the number is integral, while other
 * numbers stay doubles. `fromWire` goes the other way and picks the narrowest host kind for whole
 * numbers. `sameValue` compares numbers at float precision.
 */
#include "device/WireValues.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace dd::device {
namespace {

bool isText(hart::DataType type) {
  return type == hart::DataType::Ascii || type == hart::DataType::PackedAscii;
}

bool isWhole(hart::DataType type) {
  switch (type) {
    case hart::DataType::Integer:
    case hart::DataType::Unsigned:
    case hart::DataType::Enumerated:
    case hart::DataType::BitEnumerated:
    case hart::DataType::Index:
    case hart::DataType::Constant:
      return true;
    default:
      return false;
  }
}

hart::Error wrongKind(const Value& value, hart::DataType type) {
  return hart::makeError(hart::Errc::kWrongValueKind,
                         "a " + std::string(Value::kindName(value.kind())) +
                             " value cannot be sent as " + std::string(hart::typeName(type)));
}

bool readNumber(std::string_view text, int& out) {
  // The whole text must be a decimal integer; `from_chars` accepts a leading minus sign but no
  // plus sign or spaces.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool sameValue(const Value& a, const Value& b) {
  if (a.isString() || b.isString()) return a.isString() && b.isString() && *a.text() == *b.text();
  const auto x = a.number();
  const auto y = b.number();
  if (!x || !y) return false;
  // Numbers are compared after narrowing to float, so 1.0 and 1.00000001 count as the same value.
  return static_cast<float>(*x) == static_cast<float>(*y);
}

std::string dateText(const hart::Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

hart::Result<hart::Date> parseDate(std::string_view text) {
  hart::Date date;
  // Only the shape and the digits are checked here, not the month or day ranges; checkValue leaves
  // those to encoding.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      !readNumber(text.substr(0, 4), date.year) || !readNumber(text.substr(5, 2), date.month) ||
      !readNumber(text.substr(8, 2), date.day)) {
    return hart::makeError(hart::Errc::kBadDate,
                           "\"" + std::string(text) + "\" is no date: write YYYY-MM-DD");
  }
  return date;
}

hart::Result<hart::WireValue> toWire(const Value& value, hart::DataType type) {
  if (value.isEmpty() || value.isNull()) {
    return hart::makeError(hart::Errc::kMissingValue,
                           "no value (" + std::string(Value::kindName(value.kind())) + ")");
  }
  if (type == hart::DataType::Date) {
    if (!value.isString()) return wrongKind(value, type);
    auto date = parseDate(*value.text());
    if (!date) return date.error();
    return hart::WireValue(*date);
  }
  if (isText(type)) {
    if (!value.isString()) return wrongKind(value, type);
    return hart::WireValue(*value.text());
  }
  const auto number = value.number();
  if (!number) return wrongKind(value, type);
  // 9.0e15 stays below 2^53, so the double holds the integer exactly before the cast. For an
  // Unsigned type, 3.0 becomes 3, while 3.5 stays a double.
  if (isWhole(type) && std::isfinite(*number) && std::trunc(*number) == *number &&
      std::abs(*number) < 9.0e15) {
    return hart::WireValue(static_cast<std::int64_t>(*number));
  }
  return hart::WireValue(*number);
}

Value fromWire(const hart::WireValue& value, hart::DataType type) {
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    if (type == hart::DataType::Float) return Value::Single(static_cast<float>(*whole));
    if (type == hart::DataType::Double) return Value::Double(static_cast<double>(*whole));
    // Whole numbers become Integer within the int16 range, Long within the int32 range and Double
    // beyond it, so 40000 becomes a Long. Float and Double types keep floating kinds.
    if (*whole >= std::numeric_limits<std::int16_t>::min() &&
        *whole <= std::numeric_limits<std::int16_t>::max()) {
      return Value::Integer(static_cast<std::int16_t>(*whole));
    }
    if (*whole >= std::numeric_limits<std::int32_t>::min() &&
        *whole <= std::numeric_limits<std::int32_t>::max()) {
      return Value::Long(static_cast<std::int32_t>(*whole));
    }
    return Value::Double(static_cast<double>(*whole));
  }
  if (const auto* real = std::get_if<double>(&value)) {
    if (type == hart::DataType::Float) return Value::Single(static_cast<float>(*real));
    return Value::Double(*real);
  }
  if (const auto* text = std::get_if<std::string>(&value)) return Value::String(*text);
  // The remaining alternative is a date, shown as YYYY-MM-DD text.
  return Value::String(dateText(std::get<hart::Date>(value)));
}

}  // namespace dd::device
