#pragma once
// Values between the host's dd::Value and the wire's values, by the item's type.
//
// The host holds whole numbers as Integer when they fit 16 bits, else Long (an unsigned
// 4-byte number above 2147483647 as Double), FLOAT as Single, DOUBLE as Double, texts as
// String, and a DATE as the String "YYYY-MM-DD".

#include <string>
#include <string_view>

#include "hart/DataType.hpp"
#include "hart/Layout.hpp"
#include "hart/Result.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

/// The wire value of `value` for an item of `type`: numbers for the number types, a String
/// for texts, a "YYYY-MM-DD" String for a DATE. Empty and Null are missing values; a text
/// for a number or the reverse is the wrong kind. Whether the value fits its size is the
/// encoder's check.
hart::Result<hart::WireValue> toWire(const Value& value, hart::DataType type);

/// The host's value of a decoded item of `type`.
Value fromWire(const hart::WireValue& value, hart::DataType type);

/// Whether two host values are the same as the wire carries them: texts by their bytes,
/// numbers by value with floats compared as IEEE singles (a FLOAT travels as one).
bool sameValue(const Value& a, const Value& b);

/// "2026-12-13" for a date, as the host holds it.
std::string dateText(const hart::Date& date);
/// A date read from "YYYY-MM-DD"; fails for any other form (the calendar check is the
/// encoder's).
hart::Result<hart::Date> parseDate(std::string_view text);

}  // namespace dd::device
