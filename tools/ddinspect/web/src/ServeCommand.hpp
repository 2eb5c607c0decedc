#pragma once
// ddinspect serve: the device in a browser.

#include <CLI/CLI.hpp>

#include "Session.hpp"

namespace ddinspect::web {

void addServeCommand(CLI::App& app, Session& session);

}  // namespace ddinspect::web
