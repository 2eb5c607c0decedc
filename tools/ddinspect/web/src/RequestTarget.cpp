/*
 * Reads a request target into a decoded path and an ordered list of decoded query pairs.
 * parseTarget splits the target and percentDecoded decodes each part. has and value scan that list
 * from the front, so a repeated key answers with its first value.
 */
#include "RequestTarget.hpp"

#include <algorithm>

namespace ddinspect::web {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both hex digits must lie inside the text, so a trailing "%4" or a "%zz" is copied unchanged;
    // "%41" becomes 4*16+1 = 65, an 'A'.
    if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
        hexDigit(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      decoded += ' ';
    } else {
      decoded += c;
    }
  }
  return decoded;
}

}  // namespace

bool RequestTarget::has(std::string_view key) const {
  return std::any_of(query.begin(), query.end(), [&](const auto& p) { return p.first == key; });
}

std::string RequestTarget::value(std::string_view key) const {
  const auto found =
      std::find_if(query.begin(), query.end(), [&](const auto& p) { return p.first == key; });
  return found == query.end() ? std::string() : found->second;
}

RequestTarget parseTarget(std::string_view target) {
  RequestTarget parsed;
  const auto mark = target.find('?');
  // The path is decoded with plusIsSpace false, so a "+" in the path stays a plus.
  parsed.path = percentDecoded(target.substr(0, mark), false);
  if (mark == std::string_view::npos) return parsed;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    // With no further '&', find gives npos and the clamp makes this pair run to the end; the clamp
    // below keeps remove_prefix within the view.
    const auto end = std::min(rest.find('&'), rest.size());
    const std::string_view pair = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const auto equals = std::min(pair.find('='), pair.size());
    std::string key = percentDecoded(pair.substr(0, equals), true);
    if (key.empty()) continue;
    const std::string_view value = equals < pair.size() ? pair.substr(equals + 1) : "";
    parsed.query.emplace_back(std::move(key), percentDecoded(value, true));
  }
  return parsed;
}

}  // namespace ddinspect::web
