#pragma once
// Printing for people and for programs.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ddinspect {

using Json = nlohmann::ordered_json;

/// The value, or null when there is none.
template <class T>
Json optionalJson(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

/// Prints a JSON document on stdout, indented, with a final newline.
void printJson(const Json& document);

/// Prints "key  value" rows with the values aligned.
void printFields(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& rows,
                 std::string_view indent = "");

/// "diagnostic log:" and the lines of a build's log, indented; nothing when there are none.
void printDiagnostics(const Json& lines, std::ostream& out);

/// A flag mask or byte in hex with at least two digits: "0x04", "0x80".
std::string hexMask(std::uint32_t mask);

/// Now in UTC with milliseconds: "2026-12-14T09:30:00.123Z".
std::string utcTimestamp();
/// A time given in seconds since 1970, as "2026-12-14T10:35:00Z".
std::string utcTime(std::uint64_t secondsSince1970);

/// A text in double quotes with C-style escapes, so blanks and control characters show.
std::string quote(std::string_view text);

}  // namespace ddinspect
