/*
 * Prints a program's version report. The project version line always comes first. Then it prints
 * where the component was found, its file and product versions, and the device its description
 * describes. A component that cannot be located ends the report after one line. A failure while
 * loading or describing it replaces the remaining lines with one reason.
 */
#include "ProgramVersion.hpp"

#include <exception>
#include <ostream>

#include "device/DeviceSession.hpp"
#include "host/ComponentLocation.hpp"
#include "host/ReferenceHost.hpp"
#include "hostmodel/Error.hpp"
#include "hostmodel/KernelInformation.hpp"
#include "runtime/Component.hpp"
#include "runtime/Resources.hpp"

namespace dd::program {

void printVersion(std::ostream& out, std::string_view program, const std::string& component) {
  out << program << ' ' << kProjectVersion << '\n';
  // An empty result stops here, so nothing below ever loads a component.
  const auto location = host::locateComponent(component);
  if (!location) {
    out << "component  none found: " << host::kComponentTypeLibrary
        << " is not registered and none was built beside " << program << '\n';
    return;
  }
  out << "component  " << location->file.string() << " (" << location->origin << ")\n";
  try {
    const auto loaded = rt::Component::load(location->file);
    const auto block = loaded->versionBlock();
    out << "  file version " << rt::formatVersion(block.fileVersion) << ", product version "
        << rt::formatVersion(block.productVersion) << '\n';
    // The same file is opened again as a reference host and initialized before the device it
    // describes is read.
    const auto host = host::openReferenceHost(location->file);
    host->initialize();
    const auto described = device::describedDevice(*host);
    const auto& information = host->kernelInformation();
    // Without kernel information the name falls back to "a device", and the " of" manufacturer
    // part is left out.
    out << "describes  " << (information ? information->DeviceName() : std::string("a device"));
    if (information) out << " of " << information->ManufacturerName();
    out << ": manufacturer " << described.manufacturer << ", device type " << described.deviceType;
    if (described.deviceRevision) out << ", device revision " << *described.deviceRevision;
    out << '\n';
  } catch (const dd::Error& e) {
    out << "  cannot be loaded: " << e.description() << '\n';
  } catch (const std::exception& e) {
    out << "  cannot be loaded: " << e.what() << '\n';
  }
}

}  // namespace dd::program
