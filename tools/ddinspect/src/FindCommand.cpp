// ddinspect find TEXT: the variables, menus and methods whose label or help holds TEXT in the
// chosen language, so that a person who knows what a host shows ("Damping") finds the name
// the other commands take (sensor_damping_value).

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <string>

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "ItemKinds.hpp"
#include "ItemViews.hpp"
#include "Language.hpp"
#include "Output.hpp"
#include "hostmodel/Error.hpp"
#include "hostmodel/ItemKind.hpp"

namespace ddinspect {
namespace {

struct FoundTexts {
  std::optional<std::string> label;
  std::optional<std::string> help;
};

// The label and help of an item as the host holds them after building it (texts whole).
FoundTexts textsOf(dd::host::ReferenceHost& host, const std::string& name, std::int32_t kind) {
  switch (kind) {
    case dd::ItemKind::kVariable: {
      const auto variable = host.buildVariable(name);
      return {variable->label(), variable->help()};
    }
    case dd::ItemKind::kMethod: {
      const auto method = host.buildMethod(name);
      return {method->label(), method->help()};
    }
    case dd::ItemKind::kMenu:
      return {host.buildMenu(name)->label(), std::nullopt};
    default:
      return {};
  }
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether `text`, in `language`, holds `wanted` (already in small letters), ignoring case.
bool holds(const std::optional<std::string>& text, Language language, const std::string& wanted) {
  return text && lowered(selectLanguage(*text, language)).find(wanted) != std::string::npos;
}

}  // namespace

void addFindCommand(CLI::App& app, Session& session) {
  auto text = std::make_shared<std::string>();
  auto options = std::make_shared<BuildOptions>();
  auto* command = app.add_subcommand(
      "find",
      "Find variables, menus and methods by what a host shows: every one whose label or help "
      "holds TEXT in the chosen language (case ignored), with its name, kind and label. The "
      "names are what show, read, write and menu take");
  command->add_option("TEXT", *text, "The text to look for, e.g. damping or \"Device data\"")
      ->required();
  addBuildOptions(*command, *options);
  command->callback([&session, text, options] {
    const Language language = chosenLanguage(*options);
    if (text->empty()) throw UsageError("find needs some text to look for");
    auto& host = preparedHost(session, *options);
    const std::string wanted = lowered(*text);
    Json matches = Json::array();
    for (const auto& entry : host.registry().entries()) {
      const auto id = entry->itemId();
      if (!id) continue;
      const std::int32_t kind = id->kind();
      if (kind != dd::ItemKind::kVariable && kind != dd::ItemKind::kMenu &&
          kind != dd::ItemKind::kMethod) {
        continue;
      }
      FoundTexts texts;
      try {
        texts = textsOf(host, id->name(), kind);
      } catch (const dd::Error&) {
        continue;  // an item that does not build shows no text to a host either
      }
      const bool inLabel = holds(texts.label, language, wanted);
      if (!inLabel && !holds(texts.help, language, wanted)) continue;
      matches.push_back(
          Json{{"name", id->name()},
               {"kind", itemKindWord(kind)},
               {"label", texts.label ? Json(selectLanguage(*texts.label, language)) : Json()},
               {"foundIn", inLabel ? "label" : "help"}});
    }
    host.log().clear();
    if (session.options.json) {
      printJson(Json{{"text", *text}, {"matches", matches}});
      return;
    }
    std::size_t nameWidth = 0;
    for (const auto& match : matches) {
      nameWidth = std::max(nameWidth, match["name"].get<std::string>().size());
    }
    for (const auto& match : matches) {
      const std::string name = match["name"].get<std::string>();
      const std::string kindWord = match["kind"].get<std::string>();
      std::cout << kindWord << std::string(10 - std::min<std::size_t>(kindWord.size(), 9), ' ')
                << name << std::string(nameWidth - name.size() + 2, ' ')
                << (match["label"].is_null() ? "(no label)" : match["label"].get<std::string>());
      if (match["foundIn"] == "help") std::cout << "  (in its help)";
      std::cout << '\n';
    }
    if (matches.empty()) {
      std::cerr << "no variable, menu or method has \"" << *text << "\" in its label or help\n";
    }
  });
}

}  // namespace ddinspect
