#pragma once
// What --version of ddinspect and pelora-sim prints: the project's version, the version
// block of the component the program would load, and the device its description describes.
//
//   ddinspect 1.4.188.39
//   component  /usr/local/lib/pelora-dd/ZELQRN_V11980101.so (registry)
//     file version 1.4.188.39, product version 1.4.0.188
//   describes  Pelora S PH / KLV 610 / V2.30 of Quellmark: manufacturer 17, device type 152,
//              device revision 1

#include <iosfwd>
#include <string>
#include <string_view>

namespace dd::program {

/// The project's version ("1.4.188.39").
extern const std::string_view kProjectVersion;

/// Prints the version text of `program` to `out`. `component` is the --component option
/// (empty: the registered or the built one). A component that cannot be found or loaded is
/// said in its place; the project's version is printed either way.
void printVersion(std::ostream& out, std::string_view program, const std::string& component);

}  // namespace dd::program
