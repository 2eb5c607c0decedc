#pragma once
// The steps of a variable builder. A variable's description is a constant table of steps
// in the order its device description lists its attributes; the variable engine walks the
// table and issues the host calls. Reading a table tells the exact call order.
//
//   constexpr VarStep kFinalAssemblyNumber[] = {
//       Label{"Final asmbly num|fr|Numéro ens final|de|Werknummer|kt|seizoubanngou"},
//       Help{kFinalAssemblyNumberHelp},
//       Class{kDevice},
//       Arithmetic{TypeCode::UnsignedInteger, 3},
//       Max{0, Constant::Long(16777215)},
//       EditFormat{"8u"},
//       Handling{kReadWrite},
//   };
//
// Attributes that follow current values name a small function that reads them through the
// kernel on every build (DisplayFormatFn, MinFn, MaxFn, EntriesFn, HandlingFn).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "frame/BuilderTable.hpp"
#include "frame/Constant.hpp"

namespace dd::plugin::variables {

/// The host's type codes.
enum class TypeCode : std::int32_t {
  Float = 0,
  Integer = 2,
  UnsignedInteger = 3,
  Enumerated = 4,
  BitEnumerated = 5,
  Index = 6,
  Ascii = 7,
  PackedAscii = 8,
  Date = 11,
};

/// Class flag indices.
namespace VarClass {
inline constexpr std::int8_t kSensor = 0;
inline constexpr std::int8_t kInput = 2;
inline constexpr std::int8_t kAnalogOutput = 4;
inline constexpr std::int8_t kHart = 7;
inline constexpr std::int8_t kDevice = 8;
inline constexpr std::int8_t kDynamic = 9;
inline constexpr std::int8_t kDiagnostic = 10;
inline constexpr std::int8_t kDeviceSpecific = 11;
inline constexpr std::int8_t kLocal = 12;
}  // namespace VarClass

/// Status class flag indices of a bit.
namespace StatusFlag {
inline constexpr std::int8_t kMisc = 5;
inline constexpr std::int8_t kMoreStatusAvailable = 13;
inline constexpr std::int8_t kIgnoreInTemporaryMaster = 15;
}  // namespace StatusFlag

/// Output status record kinds.
namespace OutputKind {
inline constexpr std::int8_t kDynamicVariable = 0;
inline constexpr std::int8_t kAnalogOutput = 2;
}  // namespace OutputKind

/// A short ordered list of small indices (class flags, status flags).
struct FlagList {
  template <class... Index>
  constexpr explicit FlagList(Index... indices)
      : flags{static_cast<std::int8_t>(indices)...}, count(sizeof...(Index)) {
    static_assert(sizeof...(Index) <= 3);
  }
  constexpr std::span<const std::int8_t> list() const { return {flags.data(), count}; }

  std::array<std::int8_t, 3> flags{};
  std::size_t count = 0;
};

/// One entry of an enumeration: value, description and help (empty for most).
struct EnumEntry {
  std::int32_t value;
  std::string_view description;
  std::string_view help = {};
};

/// One output status record of a bit: kind, then flag 0 (manual or fixed mode) and flag 1
/// (bad value).
struct OutputRecord {
  std::int8_t kind;
  bool manual;
  bool bad;
};

/// One bit of a bit-enumeration with its status class flags and output status records.
struct BitEntry {
  std::int32_t mask;
  std::string_view description;
  FlagList statusFlags = FlagList{};
  std::span<const OutputRecord> records = {};
};

/// Read and write handling flags.
struct HandlingFlags {
  bool read;
  bool write;
};
inline constexpr HandlingFlags kRead{true, false};
inline constexpr HandlingFlags kWrite{false, true};
inline constexpr HandlingFlags kReadWrite{true, true};

/// Choices that depend on the values the host holds now.
using FormatChoice = std::string_view (*)(const KernelPtr& kernel);
using BoundChoice = Constant (*)(const KernelPtr& kernel);
using EntriesChoice = std::span<const EnumEntry> (*)(const KernelPtr& kernel);
using HandlingChoice = HandlingFlags (*)(const KernelPtr& kernel);

// ---- the steps ----

/// IDDVariable::Label.
struct Label {
  std::string_view text;
};
/// IDDVariable::Help.
struct Help {
  std::string_view text;
};
/// Clears the class flag set, then switches on the flags in this order.
struct Class {
  template <class... Index>
  constexpr explicit Class(Index... indices) : flags(indices...) {}
  FlagList flags;
};
/// Clears the handling flags, then read (index 1), then write (index 0).
struct Handling {
  HandlingFlags flags;
};
/// Clears the handling flags, then sets what `choose` picks from current values.
struct HandlingFn {
  HandlingChoice choose;
};
/// IDDVariable::ConstantUnit.
struct ConstantUnit {
  std::string_view text;
};
/// IDDVariable::SetValid with true.
struct MarkValid {};
/// An arithmetic type (FLOAT, INTEGER, UNSIGNED_INTEGER) with its defaults: FLOAT and
/// INTEGER get a new descriptor first; FLOAT gets no size; then scaling factor 1, display
/// and edit format "%G", and the number of numbered range pairs.
struct Arithmetic {
  TypeCode code;
  std::int32_t size = 0;
  std::int16_t rangeCount = 0;
};
struct DisplayFormat {
  std::string_view format;
};
struct DisplayFormatFn {
  FormatChoice choose;
};
struct EditFormat {
  std::string_view format;
};
/// A range bound of pair `pair` (0 for a plain MIN_VALUE/MAX_VALUE).
struct Min {
  std::int32_t pair;
  Constant bound;
};
struct Max {
  std::int32_t pair;
  Constant bound;
};
struct MinFn {
  std::int32_t pair;
  BoundChoice choose;
};
struct MaxFn {
  std::int32_t pair;
  BoundChoice choose;
};
/// An ENUMERATED type: code 4, size, and the bound (the highest value among the entries).
struct Enumerated {
  std::int32_t size;
  std::int32_t bound;
};
/// The variable's own entries, in order.
struct Entries {
  std::span<const EnumEntry> entries;
};
/// The entries chosen by current values (a conditional enumeration).
struct EntriesFn {
  EntriesChoice choose;
};
/// Entries whose descriptions are copied from the code table variable `source`; each
/// resolves its source anew through the kernel; the help stays empty.
struct CopiedEntries {
  std::string_view source;
  std::span<const std::int32_t> values;
};
/// A BIT_ENUMERATED type: code 5, size 1, and the bit bound (the highest mask).
struct BitEnumerated {
  std::int32_t bound;
};
/// Bits with a status class each.
struct Bits {
  std::span<const BitEntry> bits;
};
/// Bits whose descriptions are copied from `source`, without status class.
struct CopiedBits {
  std::string_view source;
  std::span<const std::int32_t> masks;
};
/// A text or date type (ASCII, PACKED_ASCII, DATE): code and size only.
struct Text {
  TypeCode code;
  std::int32_t size;
};
/// An INDEX type of size 1 over the item array `array`; its valid values are the array's
/// current element indexes.
struct IndexOf {
  std::string_view array;
};
/// An action list holding the one method `method`.
struct Actions {
  std::string_view method;
};

using VarStep =
    std::variant<Label, Help, Class, Handling, HandlingFn, ConstantUnit, MarkValid, Arithmetic,
                 DisplayFormat, DisplayFormatFn, EditFormat, Min, Max, MinFn, MaxFn, Enumerated,
                 Entries, EntriesFn, CopiedEntries, BitEnumerated, Bits, CopiedBits, Text,
                 IndexOf, Actions>;

}  // namespace dd::plugin::variables
