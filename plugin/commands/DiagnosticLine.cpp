/*
 * Builds a diagnostic line by measuring seven pieces, then copying them into the fixed buffer when
 * they fit or appending them to the heap string otherwise.
 */
#include "commands/DiagnosticLine.hpp"

#include <algorithm>
#include <cstdio>

namespace dd::plugin {
namespace {

// A number right-aligned in three characters, in `text`.
std::string_view threeWide(std::int32_t n, std::array<char, 16>& text) {
  // "%3d" pads to three characters, so 7 becomes "  7" and 1234 stays whole; 16 chars hold any
  // int.
  const int written = std::snprintf(text.data(), text.size(), "%3d", static_cast<int>(n));
  return {text.data(), static_cast<std::size_t>(written)};
}

}  // namespace

DiagnosticLine::DiagnosticLine(const SourcePosition& at, std::string_view text) {
  std::array<char, 16> line{};
  std::array<char, 16> column{};
  const std::string_view pieces[] = {
      at.file, ": ", threeWide(at.line, line), ",", threeWide(at.column, column), ": ", text};
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  // A line at exactly the capacity still fits in the buffer.
  if (size <= buffer_.size()) {
    char* out = buffer_.data();
    for (const std::string_view piece : pieces) out = std::copy(piece.begin(), piece.end(), out);
    size_ = size;
    return;
  }
  longer_.reserve(size);
  for (const std::string_view piece : pieces) longer_ += piece;
}

}  // namespace dd::plugin
