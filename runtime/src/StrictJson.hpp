#pragma once
// Strict reading of the runtime's JSON texts (registration records, version blocks, type
// libraries): every malformed text is errc::kInvalidData naming where it came from.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dd::rt::json {

using Json = nlohmann::json;

/// Raises errc::kInvalidData with the description "<origin>: <what>".
[[noreturn]] void fail(std::string_view origin, std::string_view what);

/// Reads one JSON document. Bad syntax, a key repeated within one object and nesting
/// deeper than any of our texts needs are errors.
Json parse(std::string_view text, std::string_view origin);

/// Checks that `value` is an object with exactly `keys`; `what` names it in errors.
void expectKeys(const Json& value, std::initializer_list<std::string_view> keys,
                std::string_view origin, std::string_view what);

/// The member `key` of an object checked by expectKeys, as a text.
const std::string& text(const Json& object, std::string_view key, std::string_view origin);
/// The member `key` as a text that is not empty.
const std::string& name(const Json& object, std::string_view key, std::string_view origin);
/// The member `key` as a whole number from 0 to `max`.
std::uint64_t number(const Json& object, std::string_view key, std::uint64_t max,
                     std::string_view origin);
/// The member `key` as an array.
const Json::array_t& array(const Json& object, std::string_view key, std::string_view origin);
/// The member `key` as an array of texts that are not empty and differ from each other.
std::vector<std::string> distinctNames(const Json& object, std::string_view key,
                                       std::string_view origin);

/// `text` in double quotes, for error descriptions.
std::string inQuotes(std::string_view text);

}  // namespace dd::rt::json
