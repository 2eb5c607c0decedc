#pragma once
// The languages of the description's texts. The plug-in hands every label, help and
// description over whole ("Device status|de|Gerätestatus"); the inspector, as the host,
// picks the segment a person reads.

#include <optional>
#include <string>
#include <string_view>

namespace ddinspect {

enum class Language { English, French, German, Japanese };

/// "en", "fr", "de" or "kt"; nothing for anything else.
std::optional<Language> parseLanguage(std::string_view code);

/// The segment of `text` in `language`; the English segment when the text has none in it.
/// The English segment is the text before the first tag, or the "|en|" segment.
std::string selectLanguage(std::string_view text, Language language);

}  // namespace ddinspect
