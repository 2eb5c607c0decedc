/*
 * Checks a value against what the host's description of a variable allows, answering an empty
 * ValueCheck when it is accepted and otherwise a HART response code with a reason. `checkValue`
 * builds the variable, reads its type code and dispatches on it: enumerations, bit enumerations,
 * index lists and dates have their own rules, and other types fall back to `checkRanges` over the
 * type's min and max values. `wireMisfit` is a separate test of whether the value converts and
 * encodes in the variable's wire type and size.
 */
#include "device/ValueChecks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "device/WireValues.hpp"
#include "hart/DataType.hpp"
#include "hart/Frame.hpp"
#include "host/DisplayText.hpp"
#include "hostmodel/TypeCode.hpp"

namespace dd::device {
namespace {

// Host variable type codes.
using dd::TypeCode::kBitEnumerated;
using dd::TypeCode::kDate;
using dd::TypeCode::kEnumerated;
using dd::TypeCode::kIndex;
using hart::response_code::kInvalidSelection;
using hart::response_code::kTooHigh;
using hart::response_code::kTooLow;

// A value that is not a number becomes NaN. checkRanges refuses NaN, and NaN never equals an
// enumeration value.
double numberOf(const Value& value) {
  return value.number().value_or(std::numeric_limits<double>::quiet_NaN());
}

std::string shown(const Value& value) {
  if (value.isString()) return host::quotedText(*value.text());
  if (const auto number = value.number()) return host::numberText(*number);
  return std::string(Value::kindName(value.kind()));
}

std::string joined(const std::vector<double>& numbers) {
  std::string text;
  for (const double number : numbers) {
    text += (text.empty() ? "" : ", ") + host::numberText(number);
  }
  return text;
}

ValueCheck refused(int code, std::string reason) {
  return ValueCheck{code, std::move(reason)};
}

// Min and max values are paired by their key, and a pair lacking one bound is open on that side.
// The value passes if any pair contains it. Otherwise it is too high when above every upper bound,
// else too low: 15 against 0 to 10 and 20 to 30 is too low and "outside the ranges".
ValueCheck checkRanges(const host::VarType& type, const Value& value) {
  const double number = numberOf(value);
  std::map<std::int32_t, std::pair<double, double>> pairs;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const auto& [pair, bound] : type.minValues()) pairs[pair] = {numberOf(bound), kInfinity};
  for (const auto& [pair, bound] : type.maxValues()) {
    auto [found, added] = pairs.try_emplace(pair, -kInfinity, numberOf(bound));
    if (!added) found->second.second = numberOf(bound);
  }
  if (std::isnan(number)) return refused(kInvalidSelection, "not a number");
  // A type with no bounds accepts any number; NaN was already refused.
  if (pairs.empty()) return {};
  std::string ranges;
  double highest = -kInfinity;
  for (const auto& [pair, bounds] : pairs) {
    if (number >= bounds.first && number <= bounds.second) return {};
    highest = std::max(highest, bounds.second);
    ranges += (ranges.empty() ? "" : " or ") + host::numberText(bounds.first) + " to " +
              host::numberText(bounds.second);
  }
  const bool above = number > highest;
  const int code = above ? kTooHigh : kTooLow;
  if (pairs.size() > 1) return refused(code, shown(value) + " is outside the ranges " + ranges);
  const auto [low, high] = pairs.begin()->second;
  // A range the description bounds on one side only names that side.
  if (low == -kInfinity)
    return refused(code, shown(value) + " is above the most allowed, " + host::numberText(high));
  if (high == kInfinity)
    return refused(code, shown(value) + " is below the least allowed, " + host::numberText(low));
  return refused(code,
                 shown(value) + " is " + (above ? "above" : "below") + " the range " + ranges);
}

}  // namespace

ValueCheck checkValue(host::ReferenceHost& host, std::string_view name, const Value& value,
                      bool heldValue) {
  const auto variable = host.buildVariable(name);
  const auto& type = variable->type();
  if (!type || !type->code()) return {};
  switch (*type->code()) {
    case kEnumerated: {
      const auto& entries = type->enumerations();
      // A held value is accepted while the enumeration lists no entries, but a new value then gets
      // "offers no choice now".
      if (heldValue && entries.empty()) return {};
      std::vector<double> choices;
      for (const auto& entry : entries) {
        if (entry.value == numberOf(value)) return {};
        choices.push_back(entry.value);
      }
      return refused(kInvalidSelection, choices.empty()
                                            ? std::string(name) + " offers no choice now"
                                            : shown(value) + " is not one of " + joined(choices));
    }
    case kBitEnumerated: {
      const double number = numberOf(value);
      std::int64_t defined = 0;
      // `defined` is the union of the masks. A value passes when it is whole, non-negative, at
      // most the int32 maximum and sets only defined bits. Masks 0x1 and 0x4 accept 5 but refuse
      // 2, reporting "it has 0x5".
      for (const auto& entry : type->bitEnumerations()) defined |= entry.mask;
      if (!std::isnan(number) && number >= 0 && number == std::trunc(number) &&
          number <= static_cast<double>(std::numeric_limits<std::int32_t>::max()) &&
          (static_cast<std::int64_t>(number) & ~defined) == 0) {
        return {};
      }
      return refused(
          kInvalidSelection,
          shown(value) + " sets bits that " + std::string(name) + " does not define (it has 0x" +
              [&] {
                char text[16];
                std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(defined));
                return std::string(text);
              }() +
              ")");
    }
    case kIndex: {
      std::vector<double> indexes;
      // An index type without a list of valid values refuses every value, with an empty list in
      // the text.
      if (const auto& valid = type->indexValues()) {
        for (const auto& index : valid->entries()) {
          if (numberOf(index) == numberOf(value)) return {};
          indexes.push_back(numberOf(index));
        }
      }
      return refused(kInvalidSelection,
                     shown(value) + " is no index of its array (" + joined(indexes) + ")");
    }
    case kDate: {
      // A date given as a number is checked against ranges like any number; text must parse and
      // then encode.
      if (!value.isString()) return checkRanges(*type, value);
      // A date is a day of the calendar the wire can carry, written YYYY-MM-DD.
      const auto date = parseDate(*value.text());
      if (!date) return refused(kInvalidSelection, date.error().message);
      std::vector<std::uint8_t> bytes;
      // Encoding into a scratch buffer tests whether the date fits the wire form; the bytes are
      // then dropped.
      if (const auto fits = hart::encodeValue(hart::DataType::Date, 0, *date, bytes); !fits) {
        return refused(kInvalidSelection, fits.error().message);
      }
      return {};
    }
    default:
      // Strings of other types are accepted without a check.
      if (value.isString()) return {};
      return checkRanges(*type, value);
  }
}

// Answers the reason text when the conversion or the encoding fails, and nothing when the value
// fits; the encoded bytes are discarded.
std::optional<std::string> wireMisfit(CommandLayouts& layouts, std::string_view name,
                                      const Value& value) {
  const auto [type, size] = layouts.variableType(name);
  auto wire = toWire(value, type);
  if (!wire) return wire.error().message;
  std::vector<std::uint8_t> bytes;
  if (auto encoded = hart::encodeValue(type, size, *wire, bytes); !encoded) {
    return encoded.error().message;
  }
  return std::nullopt;
}

}  // namespace dd::device
