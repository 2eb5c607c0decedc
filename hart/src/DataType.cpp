// Values of data items to and from their bytes on the wire, by type and size.

#include "hart/DataType.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace dd::hart {
namespace {

// A text item can be no longer than a frame's data: 255 bytes.
constexpr int kMaxAsciiSize = 255;
// Packed text takes six bits a character, so 255 bytes hold 255 * 4 / 3 = 340 characters, and
// packedBytes(340) is exactly 255.
constexpr int kMaxPackedSize = 255 * 4 / 3;

// NaN goes out as this one fixed pattern, whatever NaN the host holds. DOUBLE does the same with
// kDoubleNaN.
constexpr std::uint32_t kFloatNaN = 0x7FA00000;
constexpr std::uint64_t kDoubleNaN = 0x7FF8000000000000;
// Padding byte for ASCII items. It is also the code a space keeps in packed text.
constexpr std::uint8_t kSpace = 0x20;

// The types whose byte count is the item's declared size. CONSTANT is not among them: it is always
// one byte.
bool isIntegerType(DataType type) {
  switch (type) {
    case DataType::Integer:
    case DataType::Unsigned:
    case DataType::Enumerated:
    case DataType::BitEnumerated:
    case DataType::Index:
      return true;
    default:
      return false;
  }
}

// For example, plural(1, "byte") gives "1 byte" and plural(4, "byte") gives "4 bytes".
std::string plural(int count, const char* unit) {
  return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

/// "UNSIGNED_INTEGER of 1 byte", "PACKED_ASCII of 8 characters", "FLOAT".
std::string itemText(DataType type, int size) {
  std::string text(typeName(type));
  if (isIntegerType(type)) return text + " of " + plural(size, "byte");
  if (type == DataType::Ascii || type == DataType::PackedAscii) {
    return text + " of " + plural(size, "character");
  }
  return text;
}

/// The shortest text that reads back as the same float or double.
template <class Real>
std::string realText(Real value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, end};
}

// Zero-fills non-negative values only: padded(7, 2) is "07" and padded(-7, 4) stays "-7". A value
// wider than `width` is never cut.
std::string padded(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (value >= 0 && text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string dateText(const Date& date) {
  return padded(date.year, 4) + "-" + padded(date.month, 2) + "-" + padded(date.day, 2);
}

// Big-endian numbers of 1 to 8 bytes.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t bytes) {
  // Writes the low `bytes` bytes, highest first, and drops the higher bits. Value 0x1234 with
  // bytes 2 gives 0x12, 0x34.
  for (std::size_t i = bytes; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The inverse of putBigEndian for up to 8 bytes: 0x12, 0x34 reads back as 0x1234.
std::uint64_t getBigEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
  return value;
}

Error wrongKind(const WireValue& value, DataType type, int size, const char* wanted) {
  return makeError(Errc::kWrongValueKind,
                   itemText(type, size) + " takes " + wanted + ", not " + describe(value));
}

struct Limits {
  std::int64_t min;
  std::int64_t max;
};

// INTEGER of 2 bytes gives -32768..32767, and UNSIGNED_INTEGER of 2 gives 0..65535. CONSTANT is
// 0..255 whatever the size. encodeValue checks the size with wireSize first, so it is 1 to 4 here
// and the shifts stay below 64.
Limits integerLimits(DataType type, int size) {
  const int bits = 8 * size;
  if (type == DataType::Integer) {
    return {-(std::int64_t{1} << (bits - 1)), (std::int64_t{1} << (bits - 1)) - 1};
  }
  if (type == DataType::Constant) return {0, 255};
  return {0, (std::int64_t{1} << bits) - 1};
}

Error outOfRange(const WireValue& value, DataType type, int size, Limits limits) {
  return makeError(Errc::kValueOutOfRange,
                   describe(value) + " does not fit " + itemText(type, size) + " (" +
                       std::to_string(limits.min) + ".." + std::to_string(limits.max) + ")");
}

/// The value as a whole number within the limits of an integer type or a constant.
Result<std::int64_t> wholeNumber(const WireValue& value, DataType type, int size) {
  const Limits limits = integerLimits(type, size);
  std::int64_t number = 0;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    number = *whole;
  } else if (const auto* real = std::get_if<double>(&value)) {
    // A double is accepted only when it is whole: 3.0 becomes 3, while 3.5 or NaN is reported as
    // the wrong kind rather than out of range.
    if (std::isnan(*real) || std::trunc(*real) != *real) {
      return wrongKind(value, type, size, "a whole number");
    }
    // Both bounds are powers of two, exact in a double; infinities fall outside.
    constexpr double kInt64Bound = 9223372036854775808.0;
    // The range is checked before the cast, since converting a double outside the int64 range is
    // undefined. For example, 1e19 is reported as out of range.
    if (!(*real >= -kInt64Bound && *real < kInt64Bound)) {
      return outOfRange(value, type, size, limits);
    }
    number = static_cast<std::int64_t>(*real);
  } else {
    return wrongKind(value, type, size, "a number");
  }
  // 300 for UNSIGNED_INTEGER of 1 byte fails here, and the message names 0..255.
  if (number < limits.min || number > limits.max) return outOfRange(value, type, size, limits);
  return number;
}

/// The value as a real number for FLOAT and DOUBLE.
Result<double> realNumber(const WireValue& value, DataType type) {
  // Whole numbers are widened to double. For FLOAT, the later narrowing to float may round them.
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  return wrongKind(value, type, 0, "a number");
}

Status encodeInteger(DataType type, int size, const WireValue& value,
                     std::vector<std::uint8_t>& out) {
  auto number = wholeNumber(value, type, size);
  if (!number) return number.error();
  // Two's complement in `size` bytes: the low bytes of the 64-bit pattern.
  putBigEndian(out, static_cast<std::uint64_t>(*number), static_cast<std::size_t>(size));
  return Done{};
}

Status encodeFloat(const WireValue& value, std::vector<std::uint8_t>& out) {
  auto number = realNumber(value, DataType::Float);
  if (!number) return number.error();
  const double real = *number;
  std::uint32_t bits = kFloatNaN;
  if (!std::isnan(real)) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // Infinities pass this test and are sent as float infinities. A finite value beyond the float
    // range, such as 1e39, is refused rather than turned into infinity.
    if (std::isfinite(real) && (real > kMax || real < -kMax)) {
      return makeError(Errc::kValueOutOfRange,
                       describe(value) + " does not fit FLOAT (-" +
                           realText(std::numeric_limits<float>::max()) + ".." +
                           realText(std::numeric_limits<float>::max()) + ")");
    }
    // Within range the narrowing rounds, so 0.1 goes out as the float nearest to it.
    bits = std::bit_cast<std::uint32_t>(static_cast<float>(real));
  }
  putBigEndian(out, bits, 4);
  return Done{};
}

Status encodeDouble(const WireValue& value, std::vector<std::uint8_t>& out) {
  auto number = realNumber(value, DataType::Double);
  if (!number) return number.error();
  // Apart from NaN, the double's bits go out unchanged.
  putBigEndian(out, std::isnan(*number) ? kDoubleNaN : std::bit_cast<std::uint64_t>(*number), 8);
  return Done{};
}

// Texts: UTF-8 on the host's side.

/// The code points of a UTF-8 text; overlong forms, surrogates and truncated sequences are
/// errors.
Result<std::u32string> codePoints(std::string_view text) {
  std::u32string points;
  points.reserve(text.size());
  std::size_t i = 0;
  // Each pass decodes one sequence: the lead byte fixes its length and the top bits of the point,
  // and each continuation byte adds six more bits.
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    char32_t point = 0;
    // The smallest and largest second byte a lead byte allows.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // Lead bytes 0x80..0xC1 and 0xF5..0xFF match no branch, so length stays 0 and the text is
    // rejected. Continuation bytes cannot start a sequence, and 0xC0 or 0xC1 could only begin
    // overlong forms.
    if (lead < 0x80) {
      length = 1;
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0FU;
      // After 0xE0 the second byte must be at least 0xA0, otherwise the form is overlong. After
      // 0xED it must be at most 0x9F, otherwise it encodes a surrogate.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07U;
      // After 0xF0 the second byte must be at least 0x90, otherwise the form is overlong. After
      // 0xF4 it must be at most 0x8F, so nothing above U+10FFFF gets through.
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // is an error rather than a read past it.
    bool valid = length != 0 && text.size() - i >= length;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      valid = next >= (k == 1 ? low : 0x80) && next <= (k == 1 ? high : 0xBF);
      point = (point << 6) | (next & 0x3FU);
    }
    if (!valid) {
      // The position is 1-based, so for "a" followed by byte 0xFF the message names byte 2.
      return makeError(Errc::kBadCharacter,
                       "the text is not valid UTF-8 at byte " + std::to_string(i + 1));
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

// Writes 1 to 4 bytes by the point's range. For example, U+00E9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

/// "'~' (U+007E)", or "U+0007" for a character that does not print.
std::string characterText(char32_t point) {
  std::string text;
  // C0 controls, DEL and U+0080..U+009F are shown by number only, since printing them would garble
  // the message.
  const bool control = point < 0x20 || (point >= 0x7F && point < 0xA0);
  if (!control) {
    text += '\'';
    appendUtf8(text, point);
    text += "' (";
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  text += "U+";
  int digits = 4;
  while (digits < 6 && (point >> (4 * digits)) != 0) ++digits;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHex[(point >> shift) & 0xF];
  if (!control) text += ')';
  return text;
}

/// The code points of a text for an item of `size` characters, each checked by `allowed`.
template <class Allowed>
Result<std::u32string> textFor(const WireValue& value, DataType type, int size, Allowed allowed,
                               const char* allowedText) {
  const auto* text = std::get_if<std::string>(&value);
  if (text == nullptr) return wrongKind(value, type, size, "a text");
  auto points = codePoints(*text);
  if (!points) return points.error();
  // Characters are checked before the length, so a text that is too long and also holds a bad
  // character reports the character.
  for (const char32_t point : *points) {
    if (!allowed(point)) {
      return makeError(Errc::kBadCharacter, characterText(point) + " cannot be sent as " +
                                                itemText(type, size) + " (" + allowedText + ")");
    }
  }
  // The limit counts code points, not UTF-8 bytes: "é" is 2 bytes but one character.
  if (points->size() > static_cast<std::size_t>(size)) {
    return makeError(Errc::kTextTooLong,
                     describe(value) + " has " + std::to_string(points->size()) + " characters, " +
                         itemText(type, size) + " takes at most " + std::to_string(size));
  }
  return points;
}

bool packable(char32_t point) {
  // Space through underscore (0x20..0x5F) keep their low six bits as their code. Lowercase letters
  // are allowed because encodePacked folds them to uppercase first.
  return (point >= 0x20 && point <= 0x5F) || (point >= 'a' && point <= 'z');
}

std::size_t packedBytes(int size) {
  // Six bits a character, rounded up to whole bytes: size 4 gives 3 bytes, and size 5 gives (15 +
  // 3) / 4 = 4.
  return (static_cast<std::size_t>(size) * 3 + 3) / 4;
}

Status encodePacked(int size, const WireValue& value, std::vector<std::uint8_t>& out) {
  auto points =
      textFor(value, DataType::PackedAscii, size, packable, "space to underscore, and a to z");
  if (!points) return points.error();
  // Shorter texts are padded with spaces to the full item length, so the output always has
  // packedBytes(size) bytes.
  points->resize(static_cast<std::size_t>(size), U' ');
  // Six bits a character, most significant first.
  std::uint32_t pending = 0;
  int pendingBits = 0;
  for (char32_t point : *points) {
    // After upper-casing, only the low six bits are kept: 'A' (0x41) packs as 0x01, space stays
    // 0x20, and 'a' packs as 0x01 too.
    if (point >= 'a' && point <= 'z') point -= 'a' - 'A';
    pending = (pending << 6) | (point & 0x3FU);
    pendingBits += 6;
    // Once a whole byte is pending, it goes out and only the leftover low bits are kept. After two
    // characters, 12 bits are pending: 8 go out and 4 remain.
    if (pendingBits >= 8) {
      pendingBits -= 8;
      out.push_back(static_cast<std::uint8_t>(pending >> pendingBits));
      pending &= (1U << pendingBits) - 1;
    }
  }
  // The last partial byte is left-aligned with zero bits. For size 5, 30 bits leave 6 pending,
  // which are shifted up by 2.
  if (pendingBits > 0) out.push_back(static_cast<std::uint8_t>(pending << (8 - pendingBits)));
  return Done{};
}

std::string decodePacked(int size, std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i) {
    // Character i starts at bit 6i. Reading two bytes from `at` and shifting by 10 minus the bit
    // offset isolates its six bits. For i = 1: bit 6, at 0, shift 4, taking the low 2 bits of byte
    // 0 and the top 4 of byte 1.
    const std::size_t bit = 6 * i;
    const std::size_t at = bit / 8;
    const std::uint32_t pair =
        (std::uint32_t{bytes[at]} << 8) | (at + 1 < bytes.size() ? bytes[at + 1] : 0U);
    const auto code = static_cast<char>((pair >> (10 - bit % 8)) & 0x3FU);
    // Codes below 0x20 regain bit 0x40, so 0x01 reads as 'A'. Codes 0x20..0x3F are already their
    // ASCII characters. Lowercase text sent packed therefore comes back as uppercase.
    text += code < 0x20 ? static_cast<char>(code | 0x40) : code;
  }
  // Drops the trailing spaces left by padding. An all-space item becomes empty, since npos + 1
  // wraps to 0.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

Status encodeAscii(int size, const WireValue& value, std::vector<std::uint8_t>& out) {
  auto points = textFor(
      value, DataType::Ascii, size, [](char32_t point) { return point <= 0xFF; }, "Latin-1 only");
  if (!points) return points.error();
  for (const char32_t point : *points) out.push_back(static_cast<std::uint8_t>(point));
  // Pads with spaces to the item's size. The length check in textFor keeps this count from going
  // negative.
  out.insert(out.end(), static_cast<std::size_t>(size) - points->size(), kSpace);
  return Done{};
}

std::string decodeAscii(std::span<const std::uint8_t> bytes) {
  std::size_t length = bytes.size();
  while (length > 0 && (bytes[length - 1] == kSpace || bytes[length - 1] == 0)) --length;
  std::string text;
  // Each byte is taken as a Latin-1 code point, so 0xE9 becomes "é" in UTF-8. This matches the
  // Latin-1 limit in encodeAscii.
  for (const std::uint8_t byte : bytes.first(length)) appendUtf8(text, byte);
  return text;
}

// Dates.

bool leapYear(int year) {
  // Gregorian rule: 2000 is a leap year, while 1900 and 2100 are not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int month, int year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be in 1..12 to index the table. Date::valid tests that before it calls this.
  return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

Status encodeDate(const WireValue& value, std::vector<std::uint8_t>& out) {
  const auto* date = std::get_if<Date>(&value);
  if (date == nullptr) return wrongKind(value, DataType::Date, 0, "a date");
  if (!date->valid()) {
    // Only picks the message: a year in range means the month or day is wrong, as in 2023-02-29.
    const bool inSpan = date->year >= 1900 && date->year <= 2155;
    return makeError(Errc::kBadDate,
                     dateText(*date) + (inSpan ? " is not a calendar day"
                                               : " is outside 1900-01-01..2155-12-31"));
  }
  // Wire order is day, month, then the year as an offset from 1900 in one byte. That is why years
  // stop at 2155 (1900 + 255).
  out.push_back(static_cast<std::uint8_t>(date->day));
  out.push_back(static_cast<std::uint8_t>(date->month));
  out.push_back(static_cast<std::uint8_t>(date->year - 1900));
  return Done{};
}

}  // namespace

// These names appear in the messages built by itemText. A value outside the enumerators gives
// "unknown type".
std::string_view typeName(DataType type) noexcept {
  switch (type) {
    case DataType::Float:
      return "FLOAT";
    case DataType::Double:
      return "DOUBLE";
    case DataType::Integer:
      return "INTEGER";
    case DataType::Unsigned:
      return "UNSIGNED_INTEGER";
    case DataType::Enumerated:
      return "ENUMERATED";
    case DataType::BitEnumerated:
      return "BIT_ENUMERATED";
    case DataType::Index:
      return "INDEX";
    case DataType::Ascii:
      return "ASCII";
    case DataType::PackedAscii:
      return "PACKED_ASCII";
    case DataType::Date:
      return "DATE";
    case DataType::Constant:
      return "CONSTANT";
  }
  return "unknown type";
}

bool Date::valid() const noexcept {
  // The month bounds come before daysInMonth in the && chain, so it is only reached with a month
  // in 1..12.
  return year >= 1900 && year <= 2155 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysInMonth(month, year);
}

std::string describe(const WireValue& value) {
  // Used in error messages. Texts are quoted, reals are shown in their shortest round-trip form,
  // and any other alternative reads "no value".
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) return realText(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return "\"" + *text + "\"";
  if (const auto* date = std::get_if<Date>(&value)) return dateText(*date);
  return "no value";
}

// The number of wire bytes for an item. FLOAT, DOUBLE, DATE and CONSTANT have fixed sizes whatever
// `size` says. Integers take `size` bytes, ASCII one byte a character, and packed text six bits a
// character.
Result<std::size_t> wireSize(DataType type, int size) {
  const auto badSize = [&](const char* allowed) {
    return makeError(Errc::kBadLayout, std::string(typeName(type)) + " of size " +
                                           std::to_string(size) + " cannot be sent (" + allowed +
                                           ")");
  };
  switch (type) {
    case DataType::Float:
      return std::size_t{4};
    case DataType::Double:
      return std::size_t{8};
    case DataType::Date:
      return std::size_t{3};
    case DataType::Constant:
      return std::size_t{1};
    case DataType::Integer:
    case DataType::Unsigned:
    case DataType::Enumerated:
    case DataType::BitEnumerated:
    case DataType::Index:
      if (size < 1 || size > 4) return badSize("1 to 4 bytes");
      return static_cast<std::size_t>(size);
    case DataType::Ascii:
      if (size < 1 || size > kMaxAsciiSize) return badSize("1 to 255 characters");
      return static_cast<std::size_t>(size);
    case DataType::PackedAscii:
      if (size < 1 || size > kMaxPackedSize) return badSize("1 to 340 characters");
      return packedBytes(size);
  }
  return makeError(Errc::kBadLayout,
                   "data type " + std::to_string(static_cast<int>(type)) + " is unknown");
}

Status encodeValue(DataType type, int size, const WireValue& value,
                   std::vector<std::uint8_t>& out) {
  const auto bytes = wireSize(type, size);
  if (!bytes) return bytes.error();
  // Encode aside, so that a failure leaves `out` as it was.
  std::vector<std::uint8_t> item;
  item.reserve(*bytes);
  Status status = Done{};
  switch (type) {
    case DataType::Float:
      status = encodeFloat(value, item);
      break;
    case DataType::Double:
      status = encodeDouble(value, item);
      break;
    case DataType::Integer:
    case DataType::Unsigned:
    case DataType::Enumerated:
    case DataType::BitEnumerated:
    case DataType::Index:
      status = encodeInteger(type, size, value, item);
      break;
    case DataType::Constant:
      // CONSTANT is always one byte, so its value is checked against 0..255 whatever its declared
      // size.
      status = encodeInteger(type, 1, value, item);
      break;
    case DataType::Ascii:
      status = encodeAscii(size, value, item);
      break;
    case DataType::PackedAscii:
      status = encodePacked(size, value, item);
      break;
    case DataType::Date:
      status = encodeDate(value, item);
      break;
  }
  // The item is appended only when encoding succeeded.
  if (status) out.insert(out.end(), item.begin(), item.end());
  return status;
}

// Reads only the first wireSize bytes and ignores any bytes after them.
Result<WireValue> decodeValue(DataType type, int size, std::span<const std::uint8_t> bytes) {
  const auto needed = wireSize(type, size);
  if (!needed) return needed.error();
  if (bytes.size() < *needed) {
    return makeError(Errc::kTruncated, itemText(type, size) + " needs " + std::to_string(*needed) +
                                           " bytes, " + std::to_string(bytes.size()) + " present");
  }
  const auto item = bytes.first(*needed);
  switch (type) {
    case DataType::Float: {
      const auto bits = static_cast<std::uint32_t>(getBigEndian(item));
      const float real = std::bit_cast<float>(bits);
      // Whatever NaN the device sent, the host sees the one quiet NaN.
      if (std::isnan(real)) return WireValue{std::numeric_limits<double>::quiet_NaN()};
      return WireValue{static_cast<double>(real)};
    }
    case DataType::Double: {
      const double real = std::bit_cast<double>(getBigEndian(item));
      if (std::isnan(real)) return WireValue{std::numeric_limits<double>::quiet_NaN()};
      return WireValue{real};
    }
    case DataType::Integer: {
      // Sign-extend from the item's top bit.
      const unsigned shift = 64 - 8 * static_cast<unsigned>(*needed);
      // For INTEGER of 2 bytes 0xFF 0xFE: a shift of 48 moves 0xFFFE to the top, and the signed
      // shift back gives -2.
      return WireValue{static_cast<std::int64_t>(getBigEndian(item) << shift) >> shift};
    }
    case DataType::Unsigned:
    case DataType::Enumerated:
    case DataType::BitEnumerated:
    case DataType::Index:
    case DataType::Constant:
      // Unsigned items of 1 to 4 bytes always fit a non-negative int64.
      return WireValue{static_cast<std::int64_t>(getBigEndian(item))};
    case DataType::Ascii:
      return WireValue{decodeAscii(item)};
    case DataType::PackedAscii:
      return WireValue{decodePacked(size, item)};
    case DataType::Date:
      // Mirrors encodeDate: the bytes are day, month and year offset, so a year byte of 123 gives
      // 2023.
      return WireValue{Date{.day = item[0], .month = item[1], .year = 1900 + item[2]}};
  }
  return makeError(Errc::kBadLayout, "data type is unknown");
}

}  // namespace dd::hart
