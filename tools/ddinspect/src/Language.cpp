#include "Language.hpp"

#include <array>
#include <utility>

namespace ddinspect {
namespace {

constexpr std::array<std::pair<std::string_view, Language>, 4> kTags = {{
    {"|en|", Language::English},
    {"|fr|", Language::French},
    {"|de|", Language::German},
    {"|kt|", Language::Japanese},
}};

// The position of the next language tag at or after `from`, and its language.
std::pair<std::size_t, std::optional<Language>> nextTag(std::string_view text, std::size_t from) {
  std::size_t best = std::string_view::npos;
  std::optional<Language> language;
  for (const auto& [tag, lang] : kTags) {
    const auto at = text.find(tag, from);
    if (at < best) {
      best = at;
      language = lang;
    }
  }
  return {best, language};
}

// The segment of `language`, or nothing.
std::optional<std::string_view> segment(std::string_view text, Language language) {
  std::optional<Language> current = Language::English;  // text before any tag
  std::size_t start = 0;
  while (true) {
    const auto [at, next] = nextTag(text, start);
    const std::string_view piece = text.substr(start, at == std::string_view::npos ? text.npos : at - start);
    // An empty piece before a leading "|en|" is no English text.
    if (current == language && !(piece.empty() && at == 0)) return piece;
    if (at == std::string_view::npos) return std::nullopt;
    current = next;
    start = at + 4;
  }
}

}  // namespace

std::optional<Language> parseLanguage(std::string_view code) {
  if (code == "en") return Language::English;
  if (code == "fr") return Language::French;
  if (code == "de") return Language::German;
  if (code == "kt") return Language::Japanese;
  return std::nullopt;
}

std::string selectLanguage(std::string_view text, Language language) {
  if (auto piece = segment(text, language)) return std::string(*piece);
  if (auto english = segment(text, Language::English)) return std::string(*english);
  return std::string(text);
}

}  // namespace ddinspect
