#pragma once
// Where an error of the reference host arises, and the checks that raise the common ones.
//
// The source text ("IDDVariable.SetType") is made only when an error is raised, so an
// operation that succeeds formats nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dd::host {

class Source {
 public:
  /// Implicit, so that a literal serves as a source. The texts must outlive the Source
  /// (literals, or texts the caller keeps).
  Source(const char* where) : first_(where) {}
  Source(std::string_view where) : first_(where) {}
  Source(std::string_view interface, std::string_view operation)
      : first_(interface), second_(operation) {}

  /// "interface.operation", or the one text given.
  std::string text() const;

 private:
  std::string_view first_;
  std::string_view second_;
};

/// Raises errc::kNothing, naming `what`.
[[noreturn]] void raiseNothing(const Source& source, std::string_view what);

/// Raises errc::kOutOfRange unless 0 <= index < count.
void checkIndex(std::int64_t index, std::size_t count, const Source& source, std::string_view what);

/// Raises errc::kOutOfRange ("<what> N is negative") when value < 0.
void checkNotNegative(std::int64_t value, const Source& source, std::string_view what);

}  // namespace dd::host
