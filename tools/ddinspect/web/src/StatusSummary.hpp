#pragma once
// The device's set status bits at a glance: counted by how much they matter to a person who
// runs the plant (a failure, a function check, out of specification, maintenance, and the
// other classes the description uses), worst first.

#include "Output.hpp"

namespace ddinspect::web {

/// From the decoded status bytes (decodeStatus of each, with "known"): {"worst": category or
/// null, "categories": [{"category", "count", "texts": [...]}]} in order of severity. A
/// category is "failure", "function check", "out of specification", "maintenance", "more
/// status" or "other"; a set bit the description gives no text is "other", named by its byte's
/// label and mask. Bytes not read yet count nothing.
Json statusSummary(const Json& bytes);

}  // namespace ddinspect::web
