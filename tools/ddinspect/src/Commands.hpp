/*
 * Declares the functions that attach each group of subcommands to one CLI::App. Each takes the
 * Session by reference, and the configuration group's callbacks capture that reference. The
 * Session must therefore outlive both parsing and running the app.
 */
#pragma once
// The subcommands of ddinspect; each adds itself to the application.

#include <CLI/CLI.hpp>

#include "Session.hpp"

namespace ddinspect {

void addInfoCommand(CLI::App& app, Session& session);
void addRegisterCommands(CLI::App& app, Session& session);
void addItemsCommand(CLI::App& app, Session& session);
void addTraceCommand(CLI::App& app, Session& session);
void addShowCommands(CLI::App& app, Session& session);
void addMenuCommand(CLI::App& app, Session& session);
void addRunCommand(CLI::App& app, Session& session);
void addStatusCommand(CLI::App& app, Session& session);
void addDeviceCommands(CLI::App& app, Session& session);
void addDecodeCommand(CLI::App& app, Session& session);
void addConfigurationCommands(CLI::App& app, Session& session);
void addFindCommand(CLI::App& app, Session& session);
void addAuditLogCommand(CLI::App& app, Session& session);

}  // namespace ddinspect
