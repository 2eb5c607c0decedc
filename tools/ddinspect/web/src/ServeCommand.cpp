// ddinspect serve: serves the browser view of the device until interrupted.

#include "ServeCommand.hpp"

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>

#include "AccessPolicy.hpp"
#include "BuildOptions.hpp"
#include "Settings.hpp"
#include "WebServer.hpp"

namespace ddinspect::web {
namespace {

struct ServeOptions {
  std::string listen = "127.0.0.1:8094";
  bool allowRemote = false;
  std::string tokenFile;
  std::string language = "en";
  std::vector<std::string> settings;
  bool verbose = false;
};

// The addresses to open, on stdout. A generated token is printed once, as the only way to
// learn it. A token from --token-file is the user's own secret: the address with it goes to
// the terminal that started the server, and not to a file or a pipe that may be a log.
void printAddresses(const AccessPolicy& policy, const ServeOptions& options) {
  std::cout << policy.pageUrl() << '\n';
  if (!policy.tokenRequired()) return;
  if (options.tokenFile.empty() || ::isatty(STDOUT_FILENO) != 0) {
    std::cout << policy.pageUrl() << "?token=" << policy.token() << '\n';
  } else {
    std::cout << policy.pageUrl() << "?token=TOKEN, TOKEN being the first line of "
              << options.tokenFile << " (shown on a terminal only)\n";
  }
}

}  // namespace

void addServeCommand(CLI::App& app, Session& session) {
  auto options = std::make_shared<ServeOptions>();
  auto* command = app.add_subcommand(
      "serve",
      "Show the device in a browser: its identity and icon, the menus from root_menu with "
      "current values in their units, edits checked before anything is written, the status "
      "bytes decoded, and methods run after the user confirms. Prints the address to open "
      "(and, when a token is needed, the address with the token) and serves until "
      "interrupted (Ctrl-C). With --device the values come from the transmitter and refresh "
      "at an interval chosen in the page; a lost link is shown and tried again. Without it "
      "the reference host holds the values (--set gives some first)");
  command
      ->add_option("--listen", options->listen,
                   "Address and port to listen on; port 0 picks a free one. An address other "
                   "than loopback (127.0.0.1, ::1) needs --allow-remote")
      ->type_name("ADDRESS:PORT");
  command->add_flag("--allow-remote", options->allowRemote,
                    "Allow an --listen address beyond loopback; every request must then carry "
                    "the access token (generated at start and printed once, or --token-file)");
  command
      ->add_option("--token-file", options->tokenFile,
                   "Read the access token from the first line of FILE (16 characters or more) "
                   "instead of generating one; the token is then asked for on loopback too")
      ->type_name("FILE");
  command->add_option("--lang", options->language, "The page's first language: en, fr, de or kt")
      ->type_name("L");
  command->add_flag("--verbose,-v", options->verbose,
                    "Log every request on stderr: method, target, status and time (a token in "
                    "the target is shown as (hidden), headers are never shown)");
  addSetOption(*command, options->settings);
  command->callback([&session, options] {
    const auto listen = parseListenAddress(options->listen);
    if (!listen)
      throw UsageError("--listen " + options->listen + ": write ADDRESS:PORT, e.g. 127.0.0.1:8094");
    const bool loopback = isLoopback(listen->host);
    if (!loopback && !options->allowRemote) {
      throw UsageError("--listen " + options->listen +
                       " is reachable from other machines: add --allow-remote to mean it");
    }
    chosenLanguage(options->language);
    ServerOptions server;
    server.listen = *listen;
    server.language = options->language;
    server.view.global = session.options;
    server.view.settings = options->settings;
    server.verbose = options->verbose;
    if (!options->tokenFile.empty()) {
      try {
        server.token = readTokenFile(options->tokenFile);
      } catch (const std::runtime_error& e) {
        throw UsageError(e.what());
      }
    } else if (!loopback) {
      server.token = generateToken();
    }
    // The signals are taken by sigwait below: every thread the server starts inherits the
    // blocked mask, so none of them is interrupted by Ctrl-C.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    WebServer web(std::move(server));
    printAddresses(web.policy(), *options);
    std::cout << std::flush;
    int received = 0;
    sigwait(&stopSignals, &received);
  });
}

}  // namespace ddinspect::web
