#pragma once
// The options of the commands that build items: current values the host holds first
// (--set VARIABLE=VALUE, repeatable) and the language a person reads (--lang).

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Language.hpp"
#include "host/ReferenceHost.hpp"

namespace ddinspect {

struct BuildOptions {
  std::vector<std::string> settings;  ///< VARIABLE=VALUE
  std::string language = "en";
};

/// Adds --set and --lang to `command`, filling `options`.
void addBuildOptions(CLI::App& command, BuildOptions& options);

/// Adds --lang alone, for commands that build nothing under --set values.
void addLanguageOption(CLI::App& command, std::string& code);

/// The language of a --lang code; UsageError for an unknown code.
Language chosenLanguage(const std::string& code);
inline Language chosenLanguage(const BuildOptions& options) {
  return chosenLanguage(options.language);
}

class Session;

/// The session's host after the eight Init operations, with the values of every --set (all
/// read before any is set, so a mistake changes nothing) and the arrays, collections and
/// code tables that other items look up. UsageError for a malformed --set or one that
/// names no variable.
dd::host::ReferenceHost& preparedHost(Session& session,
                                      const std::vector<std::string>& settings = {});
inline dd::host::ReferenceHost& preparedHost(Session& session, const BuildOptions& options) {
  return preparedHost(session, options.settings);
}

}  // namespace ddinspect
