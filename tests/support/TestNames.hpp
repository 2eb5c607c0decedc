#pragma once
// Names of parameterised cases from their labels.

#include <cctype>
#include <string>
#include <string_view>

namespace dd::testing {

/// The label with every character that is no letter or digit made '_'.
inline std::string testName(std::string_view label) {
  std::string name;
  for (const char c : label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace dd::testing
