// Data items on the wire: the bytes of each type and size, their edges, and every value that
// must be refused before anything is sent.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "HexBytes.hpp"
#include "hart/DataType.hpp"

namespace dd::hart {
namespace {

using test::Bytes;
using test::hexBytes;
using test::hexText;

// Used in the Float and Double rows and in the refused Integer row.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest finite float; it encodes, whereas 1e39 in kRefused does not fit FLOAT.
constexpr double kFloatMax = std::numeric_limits<float>::max();

// One table row. For integer kinds, size is a byte count. For the text kinds it is a character
// count (PACKED_ASCII of size 4 takes 3 bytes). Float, Double, Date and Constant rows pass 0, and
// SizesOnTheWire shows that Float still takes 4 bytes with a size of 99.
struct WireCase {
  DataType type;
  int size;
  // The alternatives used in this file are std::int64_t, double, std::string and Date.
  WireValue value;
  // Space-separated hex text, turned into bytes by hexBytes and compared against hexText output.
  const char* bytes;
};

// Values that go out as these bytes and come back as the same value.
// clang-format off
const WireCase kRoundTrips[] = {
    {DataType::Unsigned, 1, std::int64_t{0}, "00"},
    {DataType::Unsigned, 1, std::int64_t{255}, "FF"},
    {DataType::Unsigned, 2, std::int64_t{0x1234}, "12 34"},
    {DataType::Unsigned, 2, std::int64_t{65535}, "FF FF"},
    {DataType::Unsigned, 3, std::int64_t{16777215}, "FF FF FF"},
    {DataType::Unsigned, 4, std::int64_t{0x01020304}, "01 02 03 04"},
    {DataType::Unsigned, 4, std::int64_t{4294967295}, "FF FF FF FF"},
    {DataType::Enumerated, 1, std::int64_t{7}, "07"},
    {DataType::BitEnumerated, 1, std::int64_t{0x81}, "81"},
    {DataType::Index, 2, std::int64_t{300}, "01 2C"},
    {DataType::Integer, 1, std::int64_t{-128}, "80"},
    {DataType::Integer, 1, std::int64_t{127}, "7F"},
    {DataType::Integer, 1, std::int64_t{-1}, "FF"},
    {DataType::Integer, 2, std::int64_t{-32768}, "80 00"},
    {DataType::Integer, 2, std::int64_t{-2}, "FF FE"},
    {DataType::Integer, 3, std::int64_t{-8388608}, "80 00 00"},
    {DataType::Integer, 3, std::int64_t{-0x123456}, "ED CB AA"},
    {DataType::Integer, 3, std::int64_t{8388607}, "7F FF FF"},
    {DataType::Integer, 3, std::int64_t{-1}, "FF FF FF"},
    {DataType::Integer, 4, std::int64_t{-2147483648}, "80 00 00 00"},
    {DataType::Integer, 4, std::int64_t{2147483647}, "7F FF FF FF"},
    {DataType::Float, 0, 1.0, "3F 80 00 00"},
    {DataType::Float, 0, -2.5, "C0 20 00 00"},
    {DataType::Float, 0, 0.0, "00 00 00 00"},
    {DataType::Float, 0, kInf, "7F 80 00 00"},
    {DataType::Float, 0, -kInf, "FF 80 00 00"},
    {DataType::Float, 0, kFloatMax, "7F 7F FF FF"},
    {DataType::Float, 0, -kFloatMax, "FF 7F FF FF"},
    {DataType::Float, 0, static_cast<double>(std::numeric_limits<float>::denorm_min()), "00 00 00 01"},
    {DataType::Double, 0, 0.1, "3F B9 99 99 99 99 99 9A"},
    {DataType::Double, 0, -2.5, "C0 04 00 00 00 00 00 00"},
    {DataType::Double, 0, kInf, "7F F0 00 00 00 00 00 00"},
    {DataType::Date, 0, Date{13, 12, 2026}, "0D 0C 7E"},
    {DataType::Date, 0, Date{1, 1, 1900}, "01 01 00"},
    {DataType::Date, 0, Date{31, 12, 2155}, "1F 0C FF"},
    {DataType::Date, 0, Date{29, 2, 2024}, "1D 02 7C"},
    {DataType::Date, 0, Date{29, 2, 2000}, "1D 02 64"},
    {DataType::Ascii, 4, std::string("AB"), "41 42 20 20"},
    {DataType::Ascii, 4, std::string("A B"), "41 20 42 20"},
    {DataType::Ascii, 2, std::string("\xC3\xA9\xC3\xBF"), "E9 FF"},  // "éÿ"
    {DataType::Ascii, 1, std::string(""), "20"},
    {DataType::PackedAscii, 4, std::string("ABCD"), "04 20 C4"},
    {DataType::PackedAscii, 4, std::string(""), "82 08 20"},
    {DataType::PackedAscii, 4, std::string("_?@"), "7F F0 20"},
    {DataType::PackedAscii, 1, std::string("A"), "04"},
    {DataType::PackedAscii, 5, std::string("HELLO"), "20 53 0C 3C"},
    {DataType::PackedAscii, 5, std::string("XYZ"), "61 96 A0 80"},
    {DataType::PackedAscii, 7, std::string("ABCDEFG"), "04 20 C4 14 61 C0"},
    {DataType::PackedAscii, 8, std::string("PH-4711"), "40 8B 74 DF 1C 60"},
    {DataType::PackedAscii, 8, std::string("TAG"), "50 11 E0 82 08 20"},
    {DataType::Constant, 0, std::int64_t{97}, "61"},
    {DataType::Constant, 0, std::int64_t{254}, "FE"},
};
// clang-format on

TEST(DataTypeWire, ValuesRoundTripThroughTheirBytes) {
  // Each row gets three checks: the encoder appends exactly these bytes, wireSize matches the
  // appended count, and decoding the bytes yields the same value.
  for (const WireCase& c : kRoundTrips) {
    SCOPED_TRACE(std::string(typeName(c.type)) + "/" + std::to_string(c.size) + " " +
                 describe(c.value));
    // The 0xAA sentinel shows that encodeValue appends after existing content rather than
    // replacing it; that is why the expected text starts with "AA ".
    Bytes out{0xAA};  // encodeValue appends
    const Status status = encodeValue(c.type, c.size, c.value, out);
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_EQ(hexText(out), "AA " + std::string(c.bytes));

    const auto size = wireSize(c.type, c.size);
    ASSERT_TRUE(size);
    // The minus 1 leaves out the sentinel byte.
    EXPECT_EQ(*size, out.size() - 1);

    // Decodes from a buffer holding only the item's bytes, not from out with its sentinel.
    const Bytes wire = hexBytes(c.bytes);
    const auto decoded = decodeValue(c.type, c.size, wire);
    ASSERT_TRUE(decoded) << decoded.error().message;
    // Variant equality also compares the alternative, so a row with an int64 value must decode to
    // int64, not to double.
    EXPECT_TRUE(*decoded == c.value) << describe(*decoded);
  }
}

// Host values that go out as these bytes but come back in the form the wire keeps.
// clang-format off
const WireCase kNormalised[] = {
    {DataType::Unsigned, 1, 3.0, "03"},
    {DataType::Integer, 2, -300.0, "FE D4"},
    {DataType::Integer, 1, -0.0, "00"},
    {DataType::Float, 0, std::int64_t{2}, "40 00 00 00"},
    {DataType::Float, 0, std::int64_t{-16777217}, "CB 80 00 00"},  // rounds to -16777216
    {DataType::Float, 0, 0.1, "3D CC CC CD"},
    {DataType::Double, 0, std::int64_t{-3}, "C0 08 00 00 00 00 00 00"},
    {DataType::PackedAscii, 4, std::string("ab z"), "04 28 1A"},
    {DataType::PackedAscii, 8, std::string("ph-4711"), "40 8B 74 DF 1C 60"},
    {DataType::PackedAscii, 4, std::string("AB  "), "04 28 20"},
    {DataType::Ascii, 4, std::string("AB  "), "41 42 20 20"},
    {DataType::Constant, 0, 97.0, "61"},
};
// clang-format on

TEST(DataTypeWire, HostFormsAreEncodedAsTheWireKeepsThem) {
  // Encode only. Whole-valued doubles are accepted for integer kinds, and -0.0 encodes as zero.
  // Lowercase text packs to the same bytes as uppercase, as the "ph-4711" and "PH-4711" rows show.
  for (const WireCase& c : kNormalised) {
    SCOPED_TRACE(std::string(typeName(c.type)) + "/" + std::to_string(c.size) + " " +
                 describe(c.value));
    // Starts empty, so the expected text has no sentinel prefix.
    Bytes out;
    const Status status = encodeValue(c.type, c.size, c.value, out);
    ASSERT_TRUE(status) << status.error().message;
    EXPECT_EQ(hexText(out), c.bytes);
  }
}

// Bytes a device may send that no host value encodes to.
// clang-format off
const WireCase kDecodedOnly[] = {
    {DataType::PackedAscii, 4, std::string("@@@@"), "00 00 00"},
    {DataType::PackedAscii, 4, std::string("????"), "FF FF FF"},
    {DataType::PackedAscii, 5, std::string("HELLO"), "20 53 0C 3F"},  // unused bits set
    {DataType::PackedAscii, 4, std::string(""), "82 08 20 FF"},  // bytes beyond the item
    {DataType::Ascii, 4, std::string("AB"), "41 42 00 00"},
    {DataType::Ascii, 4, std::string("AB"), "41 42 20 00"},
    {DataType::Ascii, 4, std::string(""), "00 20 00 20"},
    {DataType::Date, 0, Date{0, 0, 1900}, "00 00 00"},
    {DataType::Date, 0, Date{31, 2, 2155}, "1F 02 FF"},
    {DataType::Unsigned, 2, std::int64_t{0x1234}, "12 34 56"},
    {DataType::Integer, 2, std::int64_t{-1}, "FF FF 00 00"},
};
// clang-format on

TEST(DataTypeWire, DecodingKeepsWhatTheDeviceSent) {
  // Bytes after the item are ignored (Unsigned of 2 read from three bytes, Integer of 2 from
  // four). A date decodes even when it is no calendar day, although encodeValue refuses such dates
  // with kBadDate.
  for (const WireCase& c : kDecodedOnly) {
    SCOPED_TRACE(std::string(typeName(c.type)) + "/" + std::to_string(c.size) + " " + c.bytes);
    const auto decoded = decodeValue(c.type, c.size, hexBytes(c.bytes));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_TRUE(*decoded == c.value) << describe(*decoded);
  }
  // An all-zero date decodes successfully but reports itself invalid, so decoding does not
  // validate dates.
  const auto noDate = decodeValue(DataType::Date, 0, hexBytes("00 00 00"));
  ASSERT_TRUE(noDate);
  EXPECT_FALSE(std::get<Date>(*noDate).valid());
}

// Every NaN, whatever its sign or whether it is signalling, encodes to one fixed Float pattern.
// Any NaN pattern a device sends decodes as a NaN double.
TEST(DataTypeWire, NotANumberGoesOutAsTheHartPatternAndComesBackQuiet) {
  const double signalling = std::numeric_limits<double>::signaling_NaN();
  // -kNaN has the sign bit set, so the sign must not reach the wire.
  for (const double nan : {kNaN, -kNaN, signalling}) {
    Bytes out;
    ASSERT_TRUE(encodeValue(DataType::Float, 0, nan, out));
    EXPECT_EQ(hexText(out), "7F A0 00 00");
  }
  // The first pattern is the encoder's own output; the other three are further NaN patterns a
  // device may send.
  for (const char* pattern : {"7F A0 00 00", "7F C0 00 00", "FF FF FF FF", "7F 80 00 01"}) {
    SCOPED_TRACE(pattern);
    const auto decoded = decodeValue(DataType::Float, 0, hexBytes(pattern));
    ASSERT_TRUE(decoded);
    // A decoded Float is held as the double alternative, not as a separate float.
    ASSERT_TRUE(std::holds_alternative<double>(*decoded));
    EXPECT_TRUE(std::isnan(std::get<double>(*decoded)));
  }
  // A Double NaN with the sign bit set must also come back as NaN.
  const auto doubleNaN = decodeValue(DataType::Double, 0, hexBytes("FF F0 00 00 00 00 00 01"));
  ASSERT_TRUE(doubleNaN);
  EXPECT_TRUE(std::isnan(std::get<double>(*doubleNaN)));
  // For Double, only the round trip is checked: encoded NaN decodes as NaN, and the exact bytes
  // are not asserted.
  Bytes out;
  ASSERT_TRUE(encodeValue(DataType::Double, 0, kNaN, out));
  const auto back = decodeValue(DataType::Double, 0, out);
  ASSERT_TRUE(back);
  EXPECT_TRUE(std::isnan(std::get<double>(*back)));
}

// 0x20 through 0x5F gives 64 characters, which pack into 48 bytes.
TEST(DataTypeWire, EveryPackableCharacterRoundTrips) {
  std::string all;
  for (char c = 0x20; c <= 0x5F; ++c) all += c;
  std::string lower;
  for (char c = 'a'; c <= 'z'; ++c) lower += c;

  Bytes out;
  ASSERT_TRUE(encodeValue(DataType::PackedAscii, 64, all, out));
  EXPECT_EQ(out.size(), 48u);
  auto decoded = decodeValue(DataType::PackedAscii, 64, out);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(std::get<std::string>(*decoded), all);

  out.clear();
  // Lowercase letters are accepted, but they come back as uppercase, so the decoded text differs
  // from the input.
  ASSERT_TRUE(encodeValue(DataType::PackedAscii, 26, lower, out));
  decoded = decodeValue(DataType::PackedAscii, 26, out);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(std::get<std::string>(*decoded), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// ASCII items take UTF-8 text whose code points are all in Latin-1, one wire byte per code point.
TEST(DataTypeWire, AsciiCarriesEveryLatin1Character) {
  // U+0001..U+00FF as UTF-8; each is one byte on the wire.
  std::string text;
  // Starts at code point 1, so byte i of the output must equal i + 1.
  for (unsigned point = 1; point <= 0xFF; ++point) {
    if (point < 0x80) {
      text += static_cast<char>(point);
    } else {
      // Two-byte UTF-8 for 0x80..0xFF. For example, 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
      // 0xA9, the same pair used in the refused rows.
      text += static_cast<char>(0xC0 | (point >> 6));
      text += static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  Bytes out;
  const Status status = encodeValue(DataType::Ascii, 255, text, out);
  ASSERT_TRUE(status) << status.error().message;
  // 255 code points fill the whole 255-character item exactly, so no padding follows.
  ASSERT_EQ(out.size(), 255u);
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i + 1) << "byte " << i;
  const auto decoded = decodeValue(DataType::Ascii, 255, out);
  ASSERT_TRUE(decoded);
  // Decoding turns the Latin-1 bytes back into the same UTF-8 text.
  EXPECT_EQ(std::get<std::string>(*decoded), text);
}

// A value that encodeValue must refuse, with the expected error code.
struct RefusedCase {
  DataType type;
  int size;
  WireValue value;
  Errc code;
  /// A part of the message.
  const char* says;
};

// clang-format off
const RefusedCase kRefused[] = {
    {DataType::Unsigned, 1, std::int64_t{300}, Errc::kValueOutOfRange, "300 does not fit UNSIGNED_INTEGER of 1 byte (0..255)"},
    {DataType::Unsigned, 1, std::int64_t{256}, Errc::kValueOutOfRange, "(0..255)"},
    {DataType::Unsigned, 1, std::int64_t{-1}, Errc::kValueOutOfRange, "-1 does not fit"},
    {DataType::Unsigned, 2, std::int64_t{65536}, Errc::kValueOutOfRange, "UNSIGNED_INTEGER of 2 bytes (0..65535)"},
    {DataType::Unsigned, 3, std::int64_t{16777216}, Errc::kValueOutOfRange, "(0..16777215)"},
    {DataType::Unsigned, 4, std::int64_t{4294967296}, Errc::kValueOutOfRange, "(0..4294967295)"},
    {DataType::Unsigned, 4, std::int64_t{-1}, Errc::kValueOutOfRange, "(0..4294967295)"},
    {DataType::Enumerated, 1, std::int64_t{256}, Errc::kValueOutOfRange, "ENUMERATED of 1 byte"},
    {DataType::BitEnumerated, 2, std::int64_t{-5}, Errc::kValueOutOfRange, "BIT_ENUMERATED of 2 bytes"},
    {DataType::Index, 1, std::int64_t{1000}, Errc::kValueOutOfRange, "INDEX of 1 byte"},
    {DataType::Integer, 1, std::int64_t{128}, Errc::kValueOutOfRange, "INTEGER of 1 byte (-128..127)"},
    {DataType::Integer, 1, std::int64_t{-129}, Errc::kValueOutOfRange, "(-128..127)"},
    {DataType::Integer, 2, std::int64_t{32768}, Errc::kValueOutOfRange, "(-32768..32767)"},
    {DataType::Integer, 2, std::int64_t{-32769}, Errc::kValueOutOfRange, "(-32768..32767)"},
    {DataType::Integer, 3, std::int64_t{8388608}, Errc::kValueOutOfRange, "INTEGER of 3 bytes (-8388608..8388607)"},
    {DataType::Integer, 3, std::int64_t{-8388609}, Errc::kValueOutOfRange, "(-8388608..8388607)"},
    {DataType::Integer, 4, std::int64_t{2147483648}, Errc::kValueOutOfRange, "(-2147483648..2147483647)"},
    {DataType::Integer, 4, std::int64_t{-2147483649}, Errc::kValueOutOfRange, "(-2147483648..2147483647)"},
    {DataType::Integer, 4, 1e300, Errc::kValueOutOfRange, "1e+300 does not fit INTEGER of 4 bytes"},
    {DataType::Integer, 4, kInf, Errc::kValueOutOfRange, "inf does not fit"},
    {DataType::Unsigned, 1, 2.5, Errc::kWrongValueKind, "UNSIGNED_INTEGER of 1 byte takes a whole number, not 2.5"},
    {DataType::Unsigned, 1, kNaN, Errc::kWrongValueKind, "takes a whole number"},
    {DataType::Unsigned, 1, std::string("5"), Errc::kWrongValueKind, "takes a number, not \"5\""},
    {DataType::Integer, 2, Date{1, 1, 2000}, Errc::kWrongValueKind, "not 2000-01-01"},
    {DataType::Float, 0, 1e39, Errc::kValueOutOfRange, "1e+39 does not fit FLOAT"},
    {DataType::Float, 0, -1e39, Errc::kValueOutOfRange, "-1e+39 does not fit FLOAT"},
    {DataType::Float, 0, std::string("1.5"), Errc::kWrongValueKind, "FLOAT takes a number"},
    {DataType::Double, 0, Date{1, 1, 2000}, Errc::kWrongValueKind, "DOUBLE takes a number"},
    {DataType::Date, 0, std::int64_t{20260101}, Errc::kWrongValueKind, "DATE takes a date"},
    {DataType::Date, 0, Date{31, 12, 1899}, Errc::kBadDate, "1899-12-31 is outside 1900-01-01..2155-12-31"},
    {DataType::Date, 0, Date{1, 1, 2156}, Errc::kBadDate, "2156-01-01 is outside"},
    {DataType::Date, 0, Date{29, 2, 2023}, Errc::kBadDate, "2023-02-29 is not a calendar day"},
    {DataType::Date, 0, Date{29, 2, 1900}, Errc::kBadDate, "1900-02-29 is not a calendar day"},
    {DataType::Date, 0, Date{29, 2, 2100}, Errc::kBadDate, "not a calendar day"},
    {DataType::Date, 0, Date{31, 4, 2020}, Errc::kBadDate, "not a calendar day"},
    {DataType::Date, 0, Date{0, 1, 2020}, Errc::kBadDate, "not a calendar day"},
    {DataType::Date, 0, Date{1, 13, 2020}, Errc::kBadDate, "not a calendar day"},
    {DataType::Date, 0, Date{1, 0, 2020}, Errc::kBadDate, "not a calendar day"},
    {DataType::PackedAscii, 4, std::string("ABCDE"), Errc::kTextTooLong, "\"ABCDE\" has 5 characters, PACKED_ASCII of 4 characters takes at most 4"},
    {DataType::PackedAscii, 8, std::string("ok~"), Errc::kBadCharacter, "'~' (U+007E) cannot be sent as PACKED_ASCII of 8 characters"},
    {DataType::PackedAscii, 8, std::string("`"), Errc::kBadCharacter, "'`' (U+0060)"},
    {DataType::PackedAscii, 8, std::string("{"), Errc::kBadCharacter, "'{' (U+007B)"},
    {DataType::PackedAscii, 8, std::string("A\tB"), Errc::kBadCharacter, "U+0009 cannot be sent"},
    {DataType::PackedAscii, 8, std::string("\xC3\xA9"), Errc::kBadCharacter, "(U+00E9)"},
    {DataType::PackedAscii, 8, std::int64_t{1}, Errc::kWrongValueKind, "PACKED_ASCII of 8 characters takes a text, not 1"},
    {DataType::Ascii, 4, std::string("\xE2\x82\xAC"), Errc::kBadCharacter, "(U+20AC) cannot be sent as ASCII of 4 characters (Latin-1 only)"},
    {DataType::Ascii, 4, std::string("\xF0\x9F\x98\x80"), Errc::kBadCharacter, "(U+1F600)"},
    {DataType::Ascii, 4, std::string("ABCDE"), Errc::kTextTooLong, "has 5 characters"},
    {DataType::Ascii, 4, std::string("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), Errc::kTextTooLong, "has 5 characters"},
    {DataType::Ascii, 4, std::string("A\xC3"), Errc::kBadCharacter, "not valid UTF-8 at byte 2"},
    {DataType::Ascii, 4, std::string("\xC0\x80"), Errc::kBadCharacter, "not valid UTF-8 at byte 1"},
    {DataType::Ascii, 4, std::string("\xE0\x80\x80"), Errc::kBadCharacter, "not valid UTF-8"},
    {DataType::Ascii, 4, std::string("\xED\xA0\x80"), Errc::kBadCharacter, "not valid UTF-8"},
    {DataType::Ascii, 4, std::string("\xF4\x90\x80\x80"), Errc::kBadCharacter, "not valid UTF-8"},
    {DataType::Ascii, 4, std::string("\x80"), Errc::kBadCharacter, "not valid UTF-8"},
    {DataType::Ascii, 4, std::string("\xC3(A"), Errc::kBadCharacter, "not valid UTF-8"},
    {DataType::Ascii, 4, 1.5, Errc::kWrongValueKind, "ASCII of 4 characters takes a text"},
    {DataType::Constant, 0, std::int64_t{256}, Errc::kValueOutOfRange, "256 does not fit CONSTANT (0..255)"},
    {DataType::Constant, 0, std::int64_t{-1}, Errc::kValueOutOfRange, "(0..255)"},
    {DataType::Integer, 5, std::int64_t{1}, Errc::kBadLayout, "INTEGER of size 5"},
    {DataType::PackedAscii, 0, std::string(""), Errc::kBadLayout, "PACKED_ASCII of size 0"},
};
// clang-format on

TEST(DataTypeWire, RefusesValuesThatDoNotFitAndAppendsNothing) {
  // Each refused value must fail with its code, the message must contain the fragment, and the
  // buffer must be left untouched.
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(std::string(typeName(c.type)) + "/" + std::to_string(c.size) + " " +
                 describe(c.value));
    Bytes out{0xAA};
    const Status status = encodeValue(c.type, c.size, c.value, out);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, c.code);
    // A substring match, so each row names only the part of the message it cares about.
    EXPECT_NE(status.error().message.find(c.says), std::string::npos) << status.error().message;
    EXPECT_EQ(hexText(out), "AA");
  }
}

// Expected wire size for a type and declared size.
struct SizeCase {
  DataType type;
  int size;
  std::size_t bytes;  ///< 0: the size is refused
};

// clang-format off
const SizeCase kSizes[] = {
    {DataType::PackedAscii, 1, 1},
    {DataType::PackedAscii, 2, 2},
    {DataType::PackedAscii, 3, 3},
    {DataType::PackedAscii, 4, 3},
    {DataType::PackedAscii, 5, 4},
    {DataType::PackedAscii, 7, 6},
    {DataType::PackedAscii, 8, 6},
    {DataType::PackedAscii, 32, 24},
    {DataType::PackedAscii, 340, 255},
    {DataType::PackedAscii, 341, 0},
    {DataType::PackedAscii, 0, 0},
    {DataType::Ascii, 32, 32},
    {DataType::Ascii, 255, 255},
    {DataType::Ascii, 256, 0},
    {DataType::Ascii, 0, 0},
    {DataType::Integer, 3, 3},
    {DataType::Integer, 0, 0},
    {DataType::Integer, 5, 0},
    {DataType::Unsigned, 4, 4},
    {DataType::Unsigned, -1, 0},
    {DataType::Enumerated, 2, 2},
    {DataType::BitEnumerated, 0, 0},
    {DataType::Index, 5, 0},
    {DataType::Float, 0, 4},
    {DataType::Float, 99, 4},
    {DataType::Double, 0, 8},
    {DataType::Date, 0, 3},
    {DataType::Constant, 0, 1},
};
// clang-format on

TEST(DataTypeWire, SizesOnTheWire) {
  // Refused sizes must fail in both wireSize and decodeValue with kBadLayout; accepted sizes must
  // give the listed byte count.
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(std::string(typeName(c.type)) + "/" + std::to_string(c.size));
    const auto size = wireSize(c.type, c.size);
    if (c.bytes == 0) {
      ASSERT_FALSE(size);
      EXPECT_EQ(size.error().code, Errc::kBadLayout);
      // 400 bytes is more than any accepted item needs (at most 255), so the failure must come
      // from the layout, not from too few bytes.
      const auto decoded = decodeValue(c.type, c.size, Bytes(400, 0x41));
      ASSERT_FALSE(decoded);
      EXPECT_EQ(decoded.error().code, Errc::kBadLayout);
    } else {
      ASSERT_TRUE(size) << size.error().message;
      EXPECT_EQ(*size, c.bytes);
    }
  }
  // A DataType value outside the enumerators is refused as well.
  EXPECT_FALSE(wireSize(static_cast<DataType>(99), 1));
}

// For each accepted size, one byte short gives kTruncated and the exact length decodes.
TEST(DataTypeWire, DecodingNeedsTheWholeItem) {
  for (const SizeCase& c : kSizes) {
    // Refused sizes are skipped; with bytes equal to 0, bytes - 1 would wrap around in
    // std::size_t.
    if (c.bytes == 0) continue;
    SCOPED_TRACE(std::string(typeName(c.type)) + "/" + std::to_string(c.size));
    // Exactly one byte short, so that a read past the end is seen by the address sanitizer.
    const Bytes shortBytes(c.bytes - 1, 0x41);
    const auto decoded = decodeValue(c.type, c.size, shortBytes);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().code, Errc::kTruncated);
    // Bytes of 0x41 must decode for every type once the length is exact.
    EXPECT_TRUE(decodeValue(c.type, c.size, Bytes(c.bytes, 0x41)));
  }
}

// valid() accepts only calendar days from 1900-01-01 to 2155-12-31. 1904 and 2000 are leap years;
// 1900 and 2100 are not.
TEST(DataTypeWire, DatesAreValidOnCalendarDaysOfTheWireSpan) {
  struct DateCase {
    Date date;
    bool valid;
  };
  const DateCase cases[] = {
      {{1, 1, 1900}, true},   {{31, 12, 2155}, true}, {{31, 12, 1899}, false},
      {{1, 1, 2156}, false},  {{29, 2, 1904}, true},  {{29, 2, 2000}, true},
      {{29, 2, 1900}, false}, {{29, 2, 2100}, false}, {{28, 2, 2100}, true},
      {{30, 4, 2020}, true},  {{31, 4, 2020}, false}, {{31, 1, 2020}, true},
      {{0, 1, 2020}, false},  {{1, 0, 2020}, false},  {{32, 1, 2020}, false},
      {{1, 13, 2020}, false},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(c.date.valid(), c.valid) << describe(c.date);
  }
}

// These are the forms used in the traces and error messages: dates as year-month-day, printed as
// they are even when invalid, and texts in double quotes.
TEST(DataTypeWire, DescribesValuesAsAPersonReadsThem) {
  EXPECT_EQ(describe(std::int64_t{-42}), "-42");
  EXPECT_EQ(describe(3.25), "3.25");
  EXPECT_EQ(describe(std::string("TAG")), "\"TAG\"");
  EXPECT_EQ(describe(Date{13, 12, 2026}), "2026-12-13");
  EXPECT_EQ(describe(Date{0, 0, 1900}), "1900-00-00");
  EXPECT_EQ(typeName(DataType::Unsigned), "UNSIGNED_INTEGER");
  EXPECT_EQ(typeName(DataType::PackedAscii), "PACKED_ASCII");
  EXPECT_EQ(typeName(DataType::BitEnumerated), "BIT_ENUMERATED");
}

}  // namespace
}  // namespace dd::hart
