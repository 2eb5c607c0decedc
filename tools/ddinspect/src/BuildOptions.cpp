#include "BuildOptions.hpp"

#include "Session.hpp"
#include "Settings.hpp"

namespace ddinspect {

void addBuildOptions(CLI::App& command, BuildOptions& options) {
  addSetOption(command, options.settings);
  command.add_option("--lang", options.language, "Language a person reads: en, fr, de or kt");
}

Language chosenLanguage(const BuildOptions& options) {
  auto language = parseLanguage(options.language);
  if (!language)
    throw UsageError("unknown language \"" + options.language + "\"; use en, fr, de or kt");
  return *language;
}

dd::host::ReferenceHost& preparedHost(Session& session, const BuildOptions& options) {
  auto& host = session.initializedHost();
  applySettings(host, options.settings);
  host.prepareLookups();
  return host;
}

}  // namespace ddinspect
