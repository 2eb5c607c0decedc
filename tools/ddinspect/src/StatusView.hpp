#pragma once
// A status byte's value decoded as a host decodes it, from the bit entries the component
// built: the text of every set bit, its status class flags and output status records, and
// the set bits that have no text. `status` shows it; so does every reply read from a device.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "ItemViews.hpp"

namespace ddinspect {

/// Builds the BIT_ENUMERATED variable `name` and decodes `value`:
/// {"variable", "label", "value", "bits": [{"mask", "text", "description", "statusClass"}],
/// "bitsWithoutText": [...]}. UsageError for a name that is no variable or no status byte.
Json decodeStatus(ViewContext& context, const std::string& name, std::uint8_t value);

/// Prints a decoded byte for a person: the value, then each set bit with its text, status
/// class and output status records.
void printStatus(ViewContext& context, const Json& decoded, std::ostream& out);

}  // namespace ddinspect
