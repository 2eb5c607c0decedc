#pragma once
// A value a person gives a variable on the command line (write NAME=VALUE): a text or date
// variable takes the text as typed (quotes optional), an enumeration a number or the text
// of one of its entries in any language ("mV" for prime_unit), anything else a number as
// --set reads it.

#include <string>
#include <string_view>

#include "host/ReferenceHost.hpp"
#include "hostmodel/Value.hpp"

namespace ddinspect {

/// UsageError for a name that is no variable and a value that cannot be read.
dd::Value valueFor(dd::host::ReferenceHost& host, const std::string& name, std::string_view text);

}  // namespace ddinspect
