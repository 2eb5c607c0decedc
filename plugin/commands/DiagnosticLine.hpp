#pragma once
// The line a reference that does not resolve writes to the host's diagnostic log, with the
// reference's place in the device description's source.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dd::plugin {

/// Where a reference stands in the device description's source: the positions appear
/// only in diagnostic lines.
struct SourcePosition {
  std::string_view file;
  std::int32_t line;
  std::int32_t column;
};

namespace diagnostic {
inline constexpr std::string_view kEvaluatesToNothing = "reference evaluates to Nothing";
inline constexpr std::string_view kMustBeVariable = "reference must evaluate to variable";
/// The wording of unit relations.
inline constexpr std::string_view kMustBeVariables = "reference must evaluate to variables";
}  // namespace diagnostic

/// "<file>: <line>,<column>: <text>", line and column right-aligned in three characters
/// (a wider number whole). Written in place: a line of up to kCapacity bytes, as every line
/// of this description is, takes nothing from the heap.
class DiagnosticLine {
 public:
  static constexpr std::size_t kCapacity = 160;

  DiagnosticLine(const SourcePosition& at, std::string_view text);

  std::string_view text() const noexcept {
    return longer_.empty() ? std::string_view(buffer_.data(), size_) : std::string_view(longer_);
  }

 private:
  std::array<char, kCapacity> buffer_;
  std::size_t size_ = 0;
  std::string longer_;  // a line beyond the capacity
};

}  // namespace dd::plugin
