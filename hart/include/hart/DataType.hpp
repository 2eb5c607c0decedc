#pragma once
// Data items by their device-description type: how a value of each type and size is laid
// out on the wire, and the values the library hands a host.
//
// Wire rules:
//  - INTEGER, UNSIGNED_INTEGER, ENUMERATED, BIT_ENUMERATED, INDEX: big-endian, 1 to 4 bytes;
//    INTEGER is two's complement in its size, the others are unsigned.
//  - FLOAT: IEEE 754 single, big-endian; not-a-number goes out as 0x7FA00000, the pattern
//    HART uses. DOUBLE: IEEE 754 double, big-endian.
//  - PACKED_ASCII: the size counts characters; six bits a character, packed most
//    significant bit first into ceil(size * 3 / 4) bytes, so 4 characters take 3 bytes,
//    5 take 4 and 7 take 6; unused low bits of the last byte are zero. A character packs as
//    its code & 0x3F after lower case has been made upper case; only 0x20..0x5F (and a..z)
//    can be packed. Short texts are padded with spaces. A code v unpacks as v | 0x40 when
//    v < 0x20, else v; decoding drops trailing spaces.
//  - ASCII: Latin-1, one byte a character, padded with spaces; host texts are UTF-8 and
//    are converted both ways; decoding drops trailing spaces and NULs.
//  - DATE: three bytes, day (1..31), month (1..12), year - 1900 (0..255).
//  - A constant of a layout is one byte (0..255).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hart/Result.hpp"

namespace dd::hart {

/// The data types a layout item can have.
enum class DataType : std::uint8_t {
  Float,
  Double,
  Integer,
  Unsigned,
  Enumerated,
  BitEnumerated,
  Index,
  Ascii,
  PackedAscii,
  Date,
  Constant,
};

/// "FLOAT", "PACKED_ASCII", ... as a description names the type.
std::string_view typeName(DataType type) noexcept;

/// A calendar date as a host sees it. Decoding keeps whatever the device sent (a device may
/// send 0 for "no date"), so a decoded date may not be valid(); encoding takes valid dates
/// only.
struct Date {
  int day = 1;
  int month = 1;
  int year = 1900;

  bool valid() const noexcept;
  friend bool operator==(const Date&, const Date&) = default;
};

/// A value of a data item: whole numbers of every integer type, FLOAT and DOUBLE as double,
/// texts as UTF-8, dates.
using WireValue = std::variant<std::int64_t, double, std::string, Date>;

/// "42", "3.25", "\"TAG\"", "2026-12-13": a value as a person reads it, for messages.
std::string describe(const WireValue& value);

/// The bytes one item of `type` and `size` takes on the wire (size: bytes for integers,
/// characters for texts, ignored for FLOAT, DOUBLE, DATE and constants). Fails for a size
/// the type cannot have (an integer of 0 or 5 bytes, a text of 0 characters).
Result<std::size_t> wireSize(DataType type, int size);

/// Appends `value` as an item of `type` and `size` to `out`; on failure nothing is appended.
/// Whole numbers are accepted for FLOAT and DOUBLE, and a double with no fraction for the
/// integer types.
Status encodeValue(DataType type, int size, const WireValue& value, std::vector<std::uint8_t>& out);

/// Reads one item of `type` and `size` from the front of `bytes`, which must hold at least
/// wireSize(type, size) bytes.
Result<WireValue> decodeValue(DataType type, int size, std::span<const std::uint8_t> bytes);

}  // namespace dd::hart
