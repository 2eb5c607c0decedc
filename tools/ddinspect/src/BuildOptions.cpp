#include "BuildOptions.hpp"

#include <map>
#include <string_view>

#include "Session.hpp"
#include "ValueText.hpp"

namespace ddinspect {
namespace {

std::map<std::string, dd::Value> readSettings(dd::host::ReferenceHost& host,
                                              const BuildOptions& options) {
  std::map<std::string, dd::Value> values;
  for (const auto& setting : options.settings) {
    const auto equals = setting.find('=');
    if (equals == std::string::npos || equals == 0) {
      throw UsageError("--set " + setting + ": write VARIABLE=VALUE");
    }
    const std::string name = setting.substr(0, equals);
    if (!host.variable(name))
      throw UsageError("--set " + setting + ": there is no variable " + name);
    values[name] = parseValue(std::string_view(setting).substr(equals + 1));
  }
  return values;
}

}  // namespace

void addBuildOptions(CLI::App& command, BuildOptions& options) {
  command.add_option("--set", options.settings,
                     "Give the host a current value first: VARIABLE=VALUE (repeatable). VALUE is "
                     "a number (0x.. for hex), empty, null, true, false or \"text\"");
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
  for (const auto& [name, value] : readSettings(host, options)) host.values().set(name, value);
  host.prepareLookups();
  return host;
}

}  // namespace ddinspect
