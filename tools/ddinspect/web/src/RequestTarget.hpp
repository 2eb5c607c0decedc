#pragma once
// The target of a request ("/api/view?lang=de&refresh=1") read into its path and its query
// parameters, both percent-decoded, as the routes and the access checks use them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ddinspect::web {

struct RequestTarget {
  std::string path;  ///< "%2F" read as "/"
  /// In the order given; "+" read as a space. A parameter without "=" has an empty value.
  std::vector<std::pair<std::string, std::string>> query;

  bool has(std::string_view key) const;
  /// The first value given for `key`; empty when there is none.
  std::string value(std::string_view key) const;
};

/// `target` split at its first "?" and decoded. A "%" not followed by two hex digits is kept
/// as it is; parameters with an empty name are left out.
RequestTarget parseTarget(std::string_view target);

}  // namespace ddinspect::web
