// The least a host does with the component: load it, run the eight Init operations, and
// build one variable to print what the description says of it.
//   minimal-host [COMPONENT_FILE] [VARIABLE]

#include <exception>
#include <iostream>
#include <string>

#include "host/ReferenceHost.hpp"
#include "hostmodel/Error.hpp"

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : PELORADD_COMPONENT;
  const std::string name = argc > 2 ? argv[2] : "sensor_value";
  try {
    auto host = dd::host::openReferenceHost(file);
    host->initialize();      // the eight Init operations: every item registered
    host->prepareLookups();  // arrays, collections and code tables other items look up
    const auto variable = host->buildVariable(name);
    const auto& type = variable->type();
    std::cout << name << '\n'
              << "  label:  " << variable->label().value_or("(none)") << '\n'
              << "  type:   " << (type && type->code() ? std::to_string(*type->code()) : "?")
              << '\n'
              << "  format: " << (type ? type->displayFormat().value_or("(none)") : "(none)")
              << '\n';
    std::cout << host->registry().entries().size() << " items registered by "
              << host->kernelInformation()->DeviceName() << '\n';
  } catch (const dd::Error& e) {
    std::cerr << "minimal-host: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "minimal-host: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
