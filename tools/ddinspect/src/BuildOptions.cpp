/*
 * Registers the --set and --lang options and turns their values into a language and a host
 * prepared for building items.
 */
#include "BuildOptions.hpp"

#include "Session.hpp"
#include "Settings.hpp"

namespace ddinspect {

void addBuildOptions(CLI::App& command, BuildOptions& options) {
  addSetOption(command, options.settings);
  addLanguageOption(command, options.language);
}

void addLanguageOption(CLI::App& command, std::string& code) {
  command.add_option("--lang", code, "Language a person reads: en, fr, de or kt");
}

Language chosenLanguage(const std::string& code) {
  auto language = parseLanguage(code);
  if (!language) throw UsageError("unknown language \"" + code + "\"; use en, fr, de or kt");
  return *language;
}

dd::host::ReferenceHost& preparedHost(Session& session, const std::vector<std::string>& settings) {
  auto& host = session.initializedHost();
  applySettings(host, settings);
  // Lookups are prepared only after applySettings, so they are built on a host that already holds
  // the --set values.
  host.prepareLookups();
  return host;
}

}  // namespace ddinspect
