#pragma once
// Values a person types on the command line (--set VARIABLE=VALUE), and values shown back.

#include <string>
#include <string_view>

#include "hostmodel/Value.hpp"

namespace ddinspect {

/// Reads a value: a whole number (decimal, or hex with 0x) as Integer when it fits 16
/// bits, else Long; a number with a fraction or exponent as Double; `empty` and `null`;
/// `true` and `false` as Boolean; text in double quotes as String. Anything else raises
/// UsageError naming what could not be read.
dd::Value parseValue(std::string_view text);

/// "0.05", "18", "\"text\"", "Empty", "Null", "True".
std::string valueText(const dd::Value& value);

}  // namespace ddinspect
