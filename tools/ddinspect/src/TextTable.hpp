#pragma once
// Rows of cells for people, with their columns aligned.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ddinspect {

using TextRow = std::vector<std::string>;

/// Prints each row after `indent`, every column padded to its widest cell plus two blanks;
/// trailing blanks are dropped.
void printTable(std::ostream& out, const std::vector<TextRow>& rows, std::string_view indent);

}  // namespace ddinspect
