// Strict reading of the runtime's JSON texts.

#include "StrictJson.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "hostmodel/Error.hpp"

namespace dd::rt::json {
namespace {

// Records and resources nest three levels at most; anything deeper is no text of ours,
// and stopping early keeps a hostile text from building a deep tree.
constexpr std::size_t kMaxDepth = 8;

}  // namespace

void fail(std::string_view origin, std::string_view what) {
  throw Error(errc::kInvalidData, "runtime", std::string(origin) + ": " + std::string(what));
}

std::string inQuotes(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

Json parse(std::string_view text, std::string_view origin) {
  // The keys seen so far in each open object or array (arrays keep an empty set), innermost
  // last: the parser itself would silently keep the last of two equal keys.
  std::vector<std::set<std::string>> open;
  const auto watch = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (open.size() == kMaxDepth) fail(origin, "nested too deeply");
        open.emplace_back();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        open.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!open.back().insert(parsed.get<std::string>()).second) {
          fail(origin, "the key " + inQuotes(parsed.get<std::string>()) + " appears twice");
        }
        break;
      case Json::parse_event_t::value:
        break;
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), watch);
  } catch (const Json::exception& e) {
    fail(origin, std::string("not valid JSON (") + e.what() + ")");
  }
}

void expectKeys(const Json& value, std::initializer_list<std::string_view> keys,
                std::string_view origin, std::string_view what) {
  if (!value.is_object()) fail(origin, std::string(what) + " is not a JSON object");
  for (const std::string_view key : keys) {
    if (!value.contains(key)) fail(origin, std::string(what) + " lacks the key " + inQuotes(key));
  }
  for (const auto& [key, member] : value.items()) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
      fail(origin, std::string(what) + " has the unexpected key " + inQuotes(key));
    }
  }
}

const std::string& text(const Json& object, std::string_view key, std::string_view origin) {
  const Json& member = object.at(key);
  if (!member.is_string()) fail(origin, inQuotes(key) + " is not a text");
  return member.get_ref<const std::string&>();
}

const std::string& name(const Json& object, std::string_view key, std::string_view origin) {
  const std::string& value = text(object, key, origin);
  if (value.empty()) fail(origin, inQuotes(key) + " is empty");
  return value;
}

std::uint64_t number(const Json& object, std::string_view key, std::uint64_t max,
                     std::string_view origin) {
  const Json& member = object.at(key);
  // Only whole numbers written without a fraction or exponent; negative ones are
  // number_integer and fail here too.
  if (!member.is_number_unsigned() || member.get<std::uint64_t>() > max) {
    fail(origin, inQuotes(key) + " is not a whole number from 0 to " + std::to_string(max));
  }
  return member.get<std::uint64_t>();
}

const Json::array_t& array(const Json& object, std::string_view key, std::string_view origin) {
  const Json& member = object.at(key);
  if (!member.is_array()) fail(origin, inQuotes(key) + " is not an array");
  return member.get_ref<const Json::array_t&>();
}

std::vector<std::string> distinctNames(const Json& object, std::string_view key,
                                       std::string_view origin) {
  std::vector<std::string> names;
  for (const Json& item : array(object, key, origin)) {
    if (!item.is_string() || item.get_ref<const std::string&>().empty()) {
      fail(origin, inQuotes(key) + " holds something other than a non-empty text");
    }
    const std::string& value = item.get_ref<const std::string&>();
    if (std::find(names.begin(), names.end(), value) != names.end()) {
      fail(origin, inQuotes(key) + " names " + inQuotes(value) + " twice");
    }
    names.push_back(value);
  }
  return names;
}

}  // namespace dd::rt::json
