/*
 * Aligns rows of text cells into columns in two passes: first the widest cell of each column
 * across all rows, then each line padded to those widths.
 */
#include "TextTable.hpp"

#include <algorithm>
#include <ostream>

namespace ddinspect {

void printTable(std::ostream& out, const std::vector<TextRow>& rows, std::string_view indent) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line(indent);
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // The last cell gets no padding. Rows may have fewer cells than others, so widths grows to
      // the longest row.
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

}  // namespace ddinspect
