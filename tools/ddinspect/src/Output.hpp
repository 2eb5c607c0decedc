#pragma once
// Printing for people and for programs.

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ddinspect {

using Json = nlohmann::ordered_json;

/// Prints a JSON document on stdout, indented, with a final newline.
void printJson(const Json& document);

/// Prints "key  value" rows with the values aligned.
void printFields(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& rows,
                 std::string_view indent = "");

/// A text in double quotes with C-style escapes, so blanks and control characters show.
std::string quote(std::string_view text);

}  // namespace ddinspect
