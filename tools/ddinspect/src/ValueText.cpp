/*
 * Reads a value typed on the command line and writes a value back as text. parseValue tries, in
 * this order, the keywords, a text in double quotes, a whole number within 32 bits, and then a
 * real number through from_chars. Anything left over raises UsageError.
 */
#include "ValueText.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Session.hpp"
#include "host/DisplayText.hpp"

namespace ddinspect {
namespace {

// Reads an optional sign, an optional 0x prefix and the digits as an unsigned magnitude; every
// character must be consumed. "-0x10" gives -16. "0x" alone stays base 10, and the read stops at
// x, so it fails.
bool parseWhole(std::string_view text, std::int64_t& out) {
  bool negative = false;
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  // A magnitude above 2^31 is refused before the sign is applied, so the negation stays within
  // int64. 2^31 itself passes this check: as -2147483648 it is accepted, and as 2147483648 it
  // fails the range check below.
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return false;
  out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return out >= std::numeric_limits<std::int32_t>::min() && out <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

dd::Value parseValue(std::string_view text) {
  // Only these exact spellings are keywords; "TRUE" falls through to the number reads and fails.
  if (text == "empty" || text == "Empty") return dd::Value();
  if (text == "null" || text == "Null") return dd::Value::Null();
  if (text == "true") return dd::Value::Bool(true);
  if (text == "false") return dd::Value::Bool(false);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return dd::Value::String(std::string(text.substr(1, text.size() - 2)));
  }
  std::int64_t whole = 0;
  if (parseWhole(text, whole)) {
    // A value in 16-bit range gives Integer, and anything else gives Long: 300 is an Integer,
    // while 40000 and 0x8000 are Longs.
    if (whole >= std::numeric_limits<std::int16_t>::min() &&
        whole <= std::numeric_limits<std::int16_t>::max()) {
      return dd::Value::Integer(static_cast<std::int16_t>(whole));
    }
    return dd::Value::Long(static_cast<std::int32_t>(whole));
  }
  double number = 0;
  // from_chars takes "1.5" and "1e3" but not a leading '+'. The isfinite test refuses "inf" and
  // "nan".
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (!text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(number)) {
    return dd::Value::Double(number);
  }
  throw UsageError("cannot read the value \"" + std::string(text) +
                   "\": give a number, empty, null, true, false or a text in double quotes");
}

std::string valueText(const dd::Value& value) {
  using K = dd::Value::Kind;
  switch (value.kind()) {
    case K::Empty: return "Empty";
    case K::Null: return "Null";
    case K::String: return dd::host::quotedText(*value.text());
    case K::Bool: return dd::isTrue(value.booleanValue()) ? "True" : "False";
    // Single is written from its own single value; Byte, Integer, Long and Double go through
    // number().
    case K::Single: return dd::host::numberText(value.singleValue());
    default: return dd::host::numberText(*value.number());
  }
}

}  // namespace ddinspect
