#pragma once
// What a build left in the host's object, in a few lines: its main attributes and the
// length of each of its lists. Two builds of one item must leave the same summary; a list
// that grew from an earlier, failed build shows as a longer one.

#include <string>
#include <vector>

#include "host/ReferenceHost.hpp"

namespace dd::testing {

std::vector<std::string> summaryOf(const host::BuiltItem& item);

}  // namespace dd::testing
