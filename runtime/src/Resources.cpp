// The version block and the type library, read from their JSON resources.

#include "runtime/Resources.hpp"

#include <algorithm>

#include "StrictJson.hpp"

namespace dd::rt {
namespace {

// Upper bounds for the 16-bit and 32-bit fields of the version block.
constexpr std::uint64_t kMaxWord = 0xFFFF;
constexpr std::uint64_t kMaxDoubleWord = 0xFFFFFFFF;

// Reads a four-number version such as [1,2,0,15]; three parts, a negative or fractional part, or
// 65536 all fail.
std::array<std::uint16_t, 4> versionAt(const json::Json& object, std::string_view key,
                                       std::string_view origin) {
  const json::Json::array_t& parts = json::array(object, key, origin);
  std::array<std::uint16_t, 4> version{};
  // is_number_unsigned is false for negative, fractional and non-numeric parts.
  const auto isWord = [](const json::Json& part) {
    return part.is_number_unsigned() && part.get<std::uint64_t>() <= kMaxWord;
  };
  if (parts.size() != version.size() || !std::all_of(parts.begin(), parts.end(), isWord)) {
    json::fail(origin, json::inQuotes(key) + " is not four whole numbers from 0 to 65535");
  }
  // Converted only after every part passed isWord, so get<uint16_t> cannot truncate.
  std::transform(parts.begin(), parts.end(), version.begin(),
                 [](const json::Json& part) { return part.get<std::uint16_t>(); });
  return version;
}

// Keeps the entries in their JSON order; keys must be non-empty and distinct, while the texts may
// be empty.
std::vector<std::pair<std::string, std::string>> stringsAt(const json::Json& object,
                                                           std::string_view origin) {
  std::vector<std::pair<std::string, std::string>> strings;
  for (const json::Json& entry : json::array(object, "strings", origin)) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string() ||
        entry[0].get_ref<const std::string&>().empty()) {
      json::fail(origin, "\"strings\" holds an entry that is not a [key, text] pair");
    }
    std::string key = entry[0].get<std::string>();
    const auto sameKey = [&](const auto& stored) { return stored.first == key; };
    if (std::any_of(strings.begin(), strings.end(), sameKey)) {
      json::fail(origin, "\"strings\" holds the key " + json::inQuotes(key) + " twice");
    }
    strings.emplace_back(std::move(key), entry[1].get<std::string>());
  }
  return strings;
}

// Errors number the class from 1. "implements" may be an empty array, but its names must be
// non-empty and distinct.
TypeLibraryClass classAt(const json::Json& entry, std::size_t index, std::string_view origin) {
  json::expectKeys(entry, {"name", "defaultInterface", "implements"}, origin,
                   "class " + std::to_string(index + 1));
  return {json::name(entry, "name", origin), json::name(entry, "defaultInterface", origin),
          json::distinctNames(entry, "implements", origin)};
}

}  // namespace

// Returns the text of the first entry whose key matches; stringsAt keeps keys unique, so there is
// at most one.
std::optional<std::string> VersionBlock::text(std::string_view key) const {
  const auto it = std::find_if(strings.begin(), strings.end(),
                               [&](const auto& entry) { return entry.first == key; });
  if (it == strings.end()) return std::nullopt;
  return it->second;
}

// Both the top-level object and "fixed" must hold exactly their listed keys.
VersionBlock parseVersionBlock(std::string_view text, std::string_view origin) {
  const json::Json doc = json::parse(text, origin);
  json::expectKeys(doc, {"fixed", "language", "codePage", "strings"}, origin, "the version block");
  const json::Json& fixed = doc.at("fixed");
  json::expectKeys(fixed, {"fileVersion", "productVersion", "fileFlags", "fileOS", "fileType"},
                   origin, "\"fixed\"");

  VersionBlock block;
  block.fileVersion = versionAt(fixed, "fileVersion", origin);
  block.productVersion = versionAt(fixed, "productVersion", origin);
  // The cast loses no bits, since number already capped the value at kMaxDoubleWord; the same
  // holds for the 16-bit fields below.
  block.fileFlags =
      static_cast<std::uint32_t>(json::number(fixed, "fileFlags", kMaxDoubleWord, origin));
  block.fileOS = json::name(fixed, "fileOS", origin);
  block.fileType = json::name(fixed, "fileType", origin);
  block.language = static_cast<std::uint16_t>(json::number(doc, "language", kMaxWord, origin));
  block.codePage = static_cast<std::uint16_t>(json::number(doc, "codePage", kMaxWord, origin));
  block.strings = stringsAt(doc, origin);
  return block;
}

TypeLibrary parseTypeLibrary(std::string_view text, std::string_view origin) {
  const json::Json doc = json::parse(text, origin);
  json::expectKeys(doc, {"name", "imports", "classes"}, origin, "the type library");

  TypeLibrary library;
  library.name = json::name(doc, "name", origin);
  // Imports are checked for duplicates by distinctNames, and classes below by name only.
  library.imports = json::distinctNames(doc, "imports", origin);
  const json::Json::array_t& classes = json::array(doc, "classes", origin);
  for (std::size_t i = 0; i < classes.size(); ++i) {
    TypeLibraryClass cls = classAt(classes[i], i, origin);
    const auto sameName = [&](const TypeLibraryClass& other) { return other.name == cls.name; };
    if (std::any_of(library.classes.begin(), library.classes.end(), sameName)) {
      json::fail(origin, "the class " + json::inQuotes(cls.name) + " is declared twice");
    }
    library.classes.push_back(std::move(cls));
  }
  return library;
}

std::string formatVersion(const std::array<std::uint16_t, 4>& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
         std::to_string(v[3]);
}

}  // namespace dd::rt
