#pragma once
// The bit-shift operators of DD expressions, on the bit pattern of an integer value.
//
// Both take a Byte (8-bit unsigned), Integer (16-bit signed) or Long (32-bit signed) value
// and answer a value of the same kind: the pattern of that width shifted, bits shifted out
// lost, zeros shifted in from either end (RShift is a logical shift, so Integer -1 shifted
// right by 1 is 32767). A count at or beyond the width answers 0 of the value's kind.
//
// A negative count shifts in the other direction, and it turns before the kind is tested:
// RShift of a String by -1 raises the error of LShift. A count of 0 answers a copy of the
// value whatever its kind. Any other kind raises dd::Error with number errc::kInvalidArgument
// (0x80070057), source "BinaryShift.LShift" or "BinaryShift.RShift" and description
// "wrong data type".
//
// The count -2147483648 has no positive counterpart: it is taken as a shift by 2147483648
// bits in the other direction, which answers 0 of the value's kind for an integer value and
// the other direction's "wrong data type" error for any other kind.

#include <cstdint>

#include "hostmodel/Value.hpp"

namespace dd::plugin::BinaryShift {

/// `value` shifted left by `count` bits.
Value LShift(const Value& value, std::int32_t count);

/// `value` shifted right by `count` bits.
Value RShift(const Value& value, std::int32_t count);

}  // namespace dd::plugin::BinaryShift
