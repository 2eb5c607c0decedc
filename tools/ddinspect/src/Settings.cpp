#include "Settings.hpp"

#include <map>

#include "Session.hpp"
#include "ValueText.hpp"

namespace ddinspect {

void addSetOption(CLI::App& command, std::vector<std::string>& settings) {
  command
      .add_option("--set", settings,
                  "Give the host a current value first: VARIABLE=VALUE (repeatable). VALUE is "
                  "a number (0x.. for hex), empty, null, true, false or \"text\"")
      ->type_name("VARIABLE=VALUE")
      ->default_str("");
}

namespace {

// Every VARIABLE=VALUE, read before any is given to the host. UsageError for a malformed
// setting, a name that is no variable of the component, or a value that cannot be read.
std::map<std::string, dd::Value> readSettings(const dd::host::ReferenceHost& host,
                                              const std::vector<std::string>& settings) {
  std::map<std::string, dd::Value> values;
  for (const auto& setting : settings) {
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

void applySettings(dd::host::ReferenceHost& host, const std::vector<std::string>& settings) {
  for (const auto& [name, value] : readSettings(host, settings)) host.values().set(name, value);
}

}  // namespace ddinspect
