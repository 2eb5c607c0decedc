// ddinspect register / unregister: write or remove the component's registration record,
// through the component's own entry points.

#include <iostream>

#include "Commands.hpp"
#include "Output.hpp"
#include "runtime/Registry.hpp"

namespace ddinspect {

void addRegisterCommands(CLI::App& app, Session& session) {
  auto* reg = app.add_subcommand(
      "register",
      "Register the component (the file of --component, or the built one) so that "
      "hosts can create its classes by name");
  reg->callback([&session] {
    auto component = session.component();
    component->registerServer();
    const Json result{{"registered", component->file().string()},
                      {"registry", dd::rt::registryFolder().string()}};
    if (session.options.json) {
      printJson(result);
    } else {
      std::cout << "registered " << component->file().string() << " in "
                << dd::rt::registryFolder().string() << '\n';
    }
  });

  auto* unreg = app.add_subcommand("unregister", "Remove the component's registration");
  unreg->callback([&session] {
    auto component = session.component();
    // Without a record there is nothing to remove; the entry point still succeeds, and the
    // person is told the component was not registered rather than that it was unregistered.
    const bool wasRegistered = dd::rt::readOwnRecord(component->typeLibrary().name).has_value();
    component->unregisterServer();
    if (session.options.json) {
      printJson(
          Json{{"unregistered", component->file().string()}, {"wasRegistered", wasRegistered}});
    } else if (wasRegistered) {
      std::cout << "unregistered " << component->file().string() << '\n';
    } else {
      std::cout << component->file().string() << " was not registered; nothing to remove\n";
    }
  });
}

}  // namespace ddinspect
