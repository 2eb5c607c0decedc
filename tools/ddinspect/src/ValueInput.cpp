/*
 * Turns the text typed for a named variable into a host value, chosen by the variable's type code.
 * Text, packed text and date variables take the text as a String with one pair of outer quotes
 * dropped. Enumerations take a number or the text of an entry. Every other type goes through
 * parseValue. A name that is no variable is refused before the variable is built.
 */
#include "ValueInput.hpp"

#include <algorithm>
#include <cctype>

#include "Language.hpp"
#include "Session.hpp"
#include "ValueText.hpp"
#include "hostmodel/TypeCode.hpp"

namespace ddinspect {
namespace {

// Host variable type codes.
using dd::TypeCode::kAscii;
using dd::TypeCode::kDate;
using dd::TypeCode::kEnumerated;
using dd::TypeCode::kPackedAscii;
// These are the languages an entry text is compared in, in this order.
constexpr Language kLanguages[] = {Language::English, Language::French, Language::German,
                                   Language::Japanese};

// Two texts match when they have the same length and their characters are equal after tolower, so
// "MV" matches "mV".
bool sameWords(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Quotes are dropped only when both ends have one; a lone '"' stays as it is.
std::string_view unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

dd::Value valueFor(dd::host::ReferenceHost& host, const std::string& name, std::string_view text) {
  if (!host.variable(name)) throw UsageError("there is no variable \"" + name + "\"");
  const auto variable = host.buildVariable(name);
  const auto& type = variable->type();
  const auto code = type ? type->code() : std::nullopt;
  if (code == kAscii || code == kPackedAscii || code == kDate) {
    return dd::Value::String(std::string(unquoted(text)));
  }
  if (code == kEnumerated) {
    try {
      // A number is tried first. Only when parseValue fails are the entries searched.
      return parseValue(text);
    } catch (const UsageError&) {
      // Not a number: an entry's text, in any of its languages.
      for (const auto& entry : type->enumerations()) {
        // An entry with no description is compared as an empty text.
        const std::string description = entry.entry->description().value_or("");
        for (const Language language : kLanguages) {
          if (sameWords(selectLanguage(description, language), unquoted(text))) {
            // The first entry whose text matches in any language wins, and its value is returned
            // as an Integer.
            return dd::Value::Integer(static_cast<std::int16_t>(entry.value));
          }
        }
      }
      throw UsageError(name + "=" + std::string(text) +
                       ": give a number or the text of one of its entries");
    }
  }
  return parseValue(text);
}

}  // namespace ddinspect
