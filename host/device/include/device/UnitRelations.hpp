#pragma once
// The unit relations of the description: which variable holds the unit that another
// variable's value is expressed in.

#include <functional>
#include <map>
#include <string>

#include "host/ReferenceHost.hpp"

namespace dd::device {

/// The unit variable of every variable a unit relation names, by the variable's name.
std::map<std::string, std::string, std::less<>> unitVariables(host::ReferenceHost& host);

}  // namespace dd::device
